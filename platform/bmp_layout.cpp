#include "platform/bmp_layout.h"

static uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
static uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

bool platformReadBmpLayout(const unsigned char* bytes, std::size_t size, PlatformBmpLayout* out) {
    constexpr std::size_t kFileHeader = 14, kInfoHeader = 40;
    if (!bytes || size < kFileHeader + kInfoHeader || bytes[0] != 'B' || bytes[1] != 'M') return false;
    const unsigned char* info = bytes + kFileHeader;
    const uint32_t infoSize = le32(info);
    const uint32_t bitsOffset = le32(bytes + 10);
    const int32_t width = int32_t(le32(info + 4));
    const int32_t rawHeight = int32_t(le32(info + 8));
    const uint16_t planes = le16(info + 12), bits = le16(info + 14);
    const uint32_t compression = le32(info + 16);
    uint32_t colours = le32(info + 32);
    if (infoSize < kInfoHeader || infoSize > size - kFileHeader || planes != 1) return false;
    if (width <= 0 || width > 65535 || rawHeight == 0 || rawHeight < -65535 || rawHeight > 65535) return false;
    constexpr uint32_t kPlain = 0, kBitFields = 3;
    const bool plain = compression == kPlain && (bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32);
    const bool fields = compression == kBitFields && (bits == 16 || bits == 32);
    if (!plain && !fields) return false;
    // What follows the header: the three masks of bit fields (in a 40-byte
    // header), the palette of up to 8 bits.
    if (bits <= 8 && colours == 0) colours = 1u << bits;
    if (bits <= 8 && colours > (1u << bits)) return false;
    const std::size_t masks = fields && infoSize == kInfoHeader ? 12 : 0;
    const std::size_t palette = bits <= 8 ? std::size_t(colours) * 4 : 0;
    if (kFileHeader + infoSize + masks + palette > bitsOffset) return false;
    const uint32_t height = uint32_t(rawHeight < 0 ? -rawHeight : rawHeight);
    const uint64_t rowBytes = (uint64_t(width) * bits + 31) / 32 * 4;
    if (bitsOffset > size || rowBytes * height > size - bitsOffset) return false;
    out->infoOffset = kFileHeader;
    out->bitsOffset = bitsOffset;
    out->width = width;
    out->height = int32_t(height);
    return true;
}
