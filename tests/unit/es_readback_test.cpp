// The ES backend's rewrite of an RGBA read into desktop layouts: each
// format's byte order, and rows laid out by the whole pack state
// (alignment, row length, skipped rows and pixels) as GL lays them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/gl/es_readback.h"

namespace {

TEST(EsReadBack, RgbaRewrittenIntoEachLayoutByThePackState) {
    constexpr int w = 3, h = 2;
    std::vector<uint8_t> rgba(w * h * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(1 + i);
    struct Case {
        GLenum format;
        EsPackState pack;
        int components, stride, offset;
        bool swapped;
    } const cases[] = {
        {GL_RGBA, {4, 0, 0, 0}, 4, 12, 0, false},
        {GL_BGRA, {4, 0, 0, 0}, 4, 12, 0, true},
        {GL_BGRA, {8, 0, 0, 0}, 4, 16, 0, true},
        {GL_RGB, {1, 0, 0, 0}, 3, 9, 0, false},
        {GL_RGB, {4, 0, 0, 0}, 3, 12, 0, false},
        {GL_BGR, {2, 0, 0, 0}, 3, 10, 0, true},
        {GL_RGB, {1, 5, 0, 0}, 3, 15, 0, false},          // a row length past the width
        {GL_BGRA, {4, 4, 1, 2}, 4, 16, 16 + 8, true},     // skipped rows and pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format 0x" << std::hex << c.format << std::dec << " alignment "
                                        << c.pack.alignment << " row " << c.pack.rowLength);
        EXPECT_EQ(esReadComponents(c.format), c.components);
        std::vector<uint8_t> out(std::size_t(c.offset + c.stride * h) + 8, 0xEE);
        esPackFromRgba(rgba.data(), w, h, c.format, c.pack, out.data());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* in = &rgba[std::size_t(4 * (y * w + x))];
                const uint8_t* got = &out[std::size_t(c.offset + y * c.stride + x * c.components)];
                EXPECT_EQ(got[0], c.swapped ? in[2] : in[0]) << x << "," << y;
                EXPECT_EQ(got[1], in[1]);
                EXPECT_EQ(got[2], c.swapped ? in[0] : in[2]);
                if (c.components == 4) EXPECT_EQ(got[3], in[3]);
            }
        // Padding, skipped bytes and what lies past the last row stay untouched.
        int written = 0;
        for (uint8_t byte : out) written += byte != 0xEE;
        EXPECT_EQ(written, w * h * c.components);
    }
    EXPECT_EQ(esReadComponents(GL_DEPTH_COMPONENT), 0);
    EXPECT_EQ(esReadComponents(GL_ALPHA), 0);
}

}  // namespace
