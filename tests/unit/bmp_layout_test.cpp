// Where a BMP's parts lie, for the Windows dialog's title picture drawn by
// the system's bitmap calls: whole pictures of each kind are read, and none
// whose header, palette or rows would reach past the bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/bmp_layout.h"
#include "platform/file.h"

namespace {

void put32(std::vector<unsigned char>* b, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) (*b)[at + i] = (unsigned char)(v >> (8 * i));
}
void put16(std::vector<unsigned char>* b, std::size_t at, uint16_t v) {
    (*b)[at] = (unsigned char)v;
    (*b)[at + 1] = (unsigned char)(v >> 8);
}

struct Bmp {
    int32_t width = 4, height = 3;
    uint16_t bits = 24;
    uint32_t compression = 0;
    uint32_t colours = 0;     // palette entries written (and stated) for <= 8 bits
    std::size_t masks = 0;    // bytes of bit-field masks after the header
};

std::vector<unsigned char> make(const Bmp& p) {
    const std::size_t rowBytes = (std::size_t(p.width) * p.bits + 31) / 32 * 4;
    const std::size_t palette = p.bits <= 8 ? std::size_t(p.colours ? p.colours : 1u << p.bits) * 4 : 0;
    const std::size_t offset = 14 + 40 + p.masks + palette;
    std::vector<unsigned char> b(offset + rowBytes * std::size_t(std::abs(p.height)), 0x5A);
    b[0] = 'B';
    b[1] = 'M';
    put32(&b, 2, uint32_t(b.size()));
    put32(&b, 10, uint32_t(offset));
    put32(&b, 14, 40);
    put32(&b, 18, uint32_t(p.width));
    put32(&b, 22, uint32_t(p.height));
    put16(&b, 26, 1);
    put16(&b, 28, p.bits);
    put32(&b, 30, p.compression);
    put32(&b, 46, p.colours);
    return b;
}

TEST(BmpLayout, WholePicturesOfEachKindAreRead) {
    struct Case {
        const char* what;
        Bmp bmp;
    };
    const Case cases[] = {
        {"24 bits, bottom-up", {}},
        {"24 bits, top-down", {5, -3, 24, 0, 0, 0}},
        {"32 bits", {2, 2, 32, 0, 0, 0}},
        {"8 bits, the whole palette", {3, 1, 8, 0, 0, 0}},
        {"8 bits, 16 colours stated", {3, 1, 8, 0, 16, 0}},
        {"1 bit", {9, 2, 1, 0, 0, 0}},
        {"32 bits with bit fields", {2, 2, 32, 3, 0, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> bytes = make(c.bmp);
        PlatformBmpLayout layout;
        ASSERT_TRUE(platformReadBmpLayout(bytes.data(), bytes.size(), &layout));
        EXPECT_EQ(layout.infoOffset, 14u);
        EXPECT_EQ(layout.width, c.bmp.width);
        EXPECT_EQ(layout.height, std::abs(c.bmp.height));
        EXPECT_EQ(layout.bitsOffset, std::size_t(bytes[10] | bytes[11] << 8));
    }
}

TEST(BmpLayout, PicturesThatReachPastTheirBytesOrAreCompressedAreRefused) {
    struct Case {
        const char* what;
        void (*spoil)(std::vector<unsigned char>*);
    };
    const Case cases[] = {
        {"a row cut short", [](std::vector<unsigned char>* b) { b->pop_back(); }},
        {"not BM", [](std::vector<unsigned char>* b) { (*b)[0] = 'X'; }},
        {"rows start inside the header", [](std::vector<unsigned char>* b) { put32(b, 10, 40); }},
        {"rows start past the end", [](std::vector<unsigned char>* b) { put32(b, 10, 0xFFFFFFF0u); }},
        {"zero width", [](std::vector<unsigned char>* b) { put32(b, 18, 0); }},
        {"negative width", [](std::vector<unsigned char>* b) { put32(b, 18, uint32_t(-4)); }},
        {"zero height", [](std::vector<unsigned char>* b) { put32(b, 22, 0); }},
        {"a height past every row", [](std::vector<unsigned char>* b) { put32(b, 22, 0x7FFFFFFF); }},
        {"the lowest height", [](std::vector<unsigned char>* b) { put32(b, 22, 0x80000000u); }},
        {"run-length coded", [](std::vector<unsigned char>* b) { put32(b, 30, 1); }},
        {"16 bits without bit fields", [](std::vector<unsigned char>* b) { put16(b, 28, 16); }},
        {"two planes", [](std::vector<unsigned char>* b) { put16(b, 26, 2); }},
        {"a header larger than the file", [](std::vector<unsigned char>* b) { put32(b, 14, 1u << 20); }},
        {"a short header", [](std::vector<unsigned char>* b) { put32(b, 14, 12); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> bytes = make(Bmp{});
        c.spoil(&bytes);
        PlatformBmpLayout layout;
        EXPECT_FALSE(platformReadBmpLayout(bytes.data(), bytes.size(), &layout));
    }
    // A palette stated larger than its bits allow.
    std::vector<unsigned char> bytes = make(Bmp{3, 1, 8, 0, 0, 0});
    put32(&bytes, 46, 257);
    PlatformBmpLayout layout;
    EXPECT_FALSE(platformReadBmpLayout(bytes.data(), bytes.size(), &layout));
    EXPECT_FALSE(platformReadBmpLayout(bytes.data(), 20, &layout));
    EXPECT_FALSE(platformReadBmpLayout(nullptr, 0, &layout));
}

TEST(BmpLayout, TheGeneratedTitlePictureIsRead) {
    const char* build = std::getenv("TARN_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    const std::string path = std::string(build) + "/resources/title.bmp";
    std::size_t size = 0;
    const char* failure = nullptr;
    unsigned char* bytes = platformReadFile(path.c_str(), &size, &failure);
    ASSERT_NE(bytes, nullptr) << path << ": " << failure;
    PlatformBmpLayout layout;
    EXPECT_TRUE(platformReadBmpLayout(bytes, size, &layout));
    EXPECT_EQ(layout.width, 320);
    EXPECT_EQ(layout.height, 100);
    std::free(bytes);
}

}   // namespace
