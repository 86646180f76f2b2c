// The tag fields of an MP3 block: the frames of an ID3v2 tag at its start
// (versions 2.2 to 2.4) by their ids, with the frame's bytes as they stand,
// and the fields of an ID3v1 tag in its last 128 bytes by name.
#include <cstring>

#include "platform/sound_stream.h"

namespace {

// Most significant byte first: each round shifts the earlier bytes up, so 00 01 02 gives 258. Four
// bytes are the most that fit the 32-bit result.
uint32_t bigEndian(const unsigned char* p, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
    return value;
}

// Seven bits count in each byte, and a set top bit is masked off, not refused: 00 00 02 01 gives 2
// * 128 + 1 = 257.
uint32_t syncSafe(const unsigned char* p) {
    return (uint32_t(p[0] & 0x7F) << 21) | (uint32_t(p[1] & 0x7F) << 14) | (uint32_t(p[2] & 0x7F) << 7) |
           uint32_t(p[3] & 0x7F);
}

// Unsynchronisation put a zero after every 0xFF; this takes it out again.
std::vector<unsigned char> resynchronise(const unsigned char* p, std::size_t size) {
    std::vector<unsigned char> out;
    out.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(p[i]);
        // Only the first zero after an 0xFF goes, so FF 00 00 becomes FF 00. An 0xFF in the last
        // position has nothing after it to test.
        if (p[i] == 0xFF && i + 1 < size && p[i + 1] == 0x00) ++i;
    }
    return out;
}

bool validId(const unsigned char* p, int length) {
    for (int i = 0; i < length; ++i) {
        bool upper = p[i] >= 'A' && p[i] <= 'Z';
        bool digit = p[i] >= '0' && p[i] <= '9';
        if (!upper && !digit) return false;
    }
    return true;
}

void readId3v2(const unsigned char* data, std::size_t size, std::vector<SoundTag>* tags) {
    if (size < 10 || std::memcmp(data, "ID3", 3) != 0) return;
    int version = data[3];
    unsigned flags = data[5];
    if (version < 2 || version > 4) return;
    std::size_t tagSize = syncSafe(data + 6);
    // The stored size leaves out the ten header bytes. Cutting it to the block lets a truncated
    // tag still give its complete frames, and the check for ten bytes above keeps the subtraction
    // from wrapping.
    if (tagSize > size - 10) tagSize = size - 10;
    if (version == 2 && (flags & 0x40)) return;   // a compressed 2.2 tag has no defined scheme

    std::vector<unsigned char> body(data + 10, data + 10 + tagSize);
    // Before 2.4 the flag covers the whole tag, so the zeros must go before a frame size or offset
    // is read. In 2.4 each frame has its own flag, handled below.
    if (version < 4 && (flags & 0x80)) body = resynchronise(body.data(), body.size());
    std::size_t at = 0;
    if (version >= 3 && (flags & 0x40) && body.size() >= 4) {
        // The 2.3 size does not count its own four bytes, the 2.4 size does; a 2.3 value of 6
        // therefore puts the first frame at 10.
        std::size_t extended = version == 3 ? bigEndian(body.data(), 4) + 4 : syncSafe(body.data());
        at = extended;
    }
    const int idLength = version == 2 ? 3 : 4;
    const std::size_t headerLength = version == 2 ? 6 : 10;
    while (at + headerLength <= body.size()) {
        const unsigned char* header = body.data() + at;
        if (header[0] == 0 || !validId(header, idLength)) break;   // padding, or not a frame
        std::size_t frameSize = version == 2   ? bigEndian(header + 3, 3)
                                : version == 3 ? bigEndian(header + 4, 4)
                                               : syncSafe(header + 4);
        at += headerLength;
        // The loop condition guarantees that the header fits, so this subtraction cannot wrap. A
        // frame that claims more than is left ends the reading, and the tags found before it stay.
        if (frameSize > body.size() - at) break;
        const unsigned char* value = body.data() + at;
        std::size_t valueSize = frameSize;
        // Moves to the next frame before the flags are looked at, so a skipped frame does not stop
        // the loop from advancing.
        at += frameSize;

        bool skip = false;
        bool unsynchronised = false;
        if (version == 3) {
            unsigned format = header[9];
            skip = (format & 0xC0) != 0;             // compressed or encrypted
            if (format & 0x20) { value += 1; valueSize -= valueSize >= 1 ? 1 : valueSize; }
        } else if (version == 4) {
            unsigned format = header[9];
            skip = (format & 0x0C) != 0;             // compressed or encrypted
            // A grouping byte and a four-byte data length may stand before the content. With both
            // flags a 12-byte frame keeps 7 bytes of value; a frame too short for them is dropped.
            std::size_t extra = ((format & 0x40) ? 1 : 0) + ((format & 0x01) ? 4 : 0);
            if (extra > valueSize) skip = true;
            else { value += extra; valueSize -= extra; }
            unsynchronised = (format & 0x02) != 0;
        }
        if (skip) continue;
        SoundTag tag;
        tag.name.assign(reinterpret_cast<const char*>(header), std::size_t(idLength));
        if (unsynchronised) tag.value = resynchronise(value, valueSize);
        else tag.value.assign(value, value + valueSize);
        tags->push_back(std::move(tag));
    }
}

// The field ends at its first zero or at its full length, as it need not be terminated, and then
// loses trailing spaces. A blank field still adds a tag, with an empty value.
void addV1Field(const char* name, const unsigned char* field, std::size_t length, std::vector<SoundTag>* tags) {
    std::size_t end = 0;
    while (end < length && field[end] != 0) ++end;
    while (end > 0 && field[end - 1] == ' ') --end;
    tags->push_back(SoundTag{name, std::vector<unsigned char>(field, field + end)});
}

void readId3v1(const unsigned char* data, std::size_t size, std::vector<SoundTag>* tags) {
    if (size < 128) return;
    const unsigned char* tag = data + size - 128;
    if (std::memcmp(tag, "TAG", 3) != 0) return;
    addV1Field("TITLE", tag + 3, 30, tags);
    addV1Field("ARTIST", tag + 33, 30, tags);
    addV1Field("ALBUM", tag + 63, 30, tags);
    addV1Field("YEAR", tag + 93, 4, tags);
    // Version 1.1 keeps a track number in the comment's last two bytes.
    bool hasTrack = tag[125] == 0 && tag[126] != 0;
    // The comment starts at 97, so 28 bytes stop just before the zero at 125. The track number
    // itself is not added as a tag.
    addV1Field("COMMENT", tag + 97, hasTrack ? 28 : 30, tags);
}

}  // namespace

// A block may carry both kinds of tag; the ID3v2 frames then come first in the list. Clearing it
// first keeps a reused list from mixing two blocks.
void soundReadTags(const unsigned char* data, std::size_t size, std::vector<SoundTag>* tags) {
    tags->clear();
    readId3v2(data, size, tags);
    readId3v1(data, size, tags);
}
