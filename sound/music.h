#pragma once
// The soundtrack and the demo clock: the show's timeline is the playback
// position of its soundtrack. Demo time counts units of 16 beats from the
// stream position 1400 ms on.
#include <cstddef>
#include <cstdint>

struct PlatformSoundStream;

struct MusicStateRecord {
    PlatformSoundStream* stream = nullptr;   // the soundtrack stream
    int32_t channel = -1;                    // negative: not started
    float tempo = 0.0f;                      // beats per minute
    float frozenTime = 0.0f;                 // demo time the clock is frozen at; 0.0: it runs
    unsigned char* data = nullptr;           // the soundtrack's bytes, kept for the whole run
    std::size_t dataSize = 0;
    bool outputLossReported = false;         // the sound output was said lost and not yet back
};
extern MusicStateRecord MusicState;

// Stream position of demo time 0, in ms.
constexpr int kMusicOffsetMs = 1400;

// Resets the analysis, stores the tempo, starts the sound output. An output
// that cannot start at all is fatal ("Sound init fails: <reason>").
void tarnMusicInit(float tempo);
// Init, reads the file whole, decodes it, starts playing it (once: a second
// call starts no second channel) and runs one analysis step. A missing file
// or one that holds no MP3 audio is fatal; one whose audio data is damaged
// plays whole, and where the decoder skipped data is said once as a warning.
// Reports go through the hooks of sound/reports.h.
void tarnMusicPlay(const char* path, float tempo, int loop);
// Decodes the soundtrack's bytes (`data`, taken over and freed here) for a
// caller that needs its length before the show starts. The next
// tarnMusicPlay of the same path that does not loop plays this stream instead
// of decoding the file a second time. Null, with the reason, when the bytes
// hold no MP3 audio; a later call replaces the stream kept.
const PlatformSoundStream* tarnMusicOpenAhead(const char* path, unsigned char* data, std::size_t size,
                                              char* reason, std::size_t reasonSize);
// Releases what tarnMusicOpenAhead kept and no play took (nothing else).
void tarnMusicCloseAhead();
// The clock. A frozen clock sleeps 100 ms, pulls the stream back to the
// frozen instant and returns it. A sound output lost while the show runs is
// said once here, as a warning on standard error and to the warning hook,
// and so is its coming back.
float tarnMusicGetTime();
void tarnMusicSetTime(float time);
// Seek / position in ms after the 1400 ms offset.
void tarnMusicSetMs(int ms);
int tarnMusicGetMs();
// Length of the whole stream in ms (lead-in included); 0 without a stream.
int tarnMusicLengthMs();
// Closes the stream, then the sound output.
void tarnMusicClose();
// The stream's callback: a null data pointer is the end of the soundtrack,
// handed to the soundtrackEnded hook (sound/reports.h); anything else is
// ignored. Returns 1.
int tarnMusicCallback(PlatformSoundStream* stream, void* data, int length, void* user);
// Copies the ARTIST, TIT2 and COMM tag texts into the three buffers of
// `bufferSize` bytes each (emptied first; texts cut to fit).
void tarnMusicReadTags(char* artist, char* title, char* comment, std::size_t bufferSize);

// The clock's conversions: a stream position in ms to demo time, and demo
// time to the stream position in ms (truncated toward zero).
float tarnMusicTimeAtMs(int streamMs, float tempo);
int tarnMusicMsAtTime(float time, float tempo);
