// The soundtrack's tags: the ID3v2 and ID3v1 reader, then the show's reading
// of the artist, title and comment texts from what it found.
#include <cstddef>
#include <cstdint>

#include "platform/sound_stream.h"
#include "sound/music.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    PlatformSoundStream stream;
    soundReadTags(data, size, &stream.tags);
    MusicState.stream = &stream;
    char artist[64], title[64], comment[64];
    tarnMusicReadTags(artist, title, comment, sizeof artist);
    char small[2], tiny[2], little[2];
    tarnMusicReadTags(small, tiny, little, sizeof small);
    MusicState.stream = nullptr;
    return 0;
}
