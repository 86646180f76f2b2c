#include "sound/music.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/file.h"
#include "platform/sound.h"
#include "sound/analysis.h"
#include "sound/reports.h"

MusicStateRecord MusicState{};

float tarnMusicTimeAtMs(int streamMs, float tempo) {
    double position = double(streamMs) - kMusicOffsetMs;
    return float(position / 60000.0 * double(tempo) * 0.0625);
}

int tarnMusicMsAtTime(float time, float tempo) {
    return int(double(time) * 16.0 / double(tempo) * 60000.0) + kMusicOffsetMs;
}

void tarnMusicInit(float tempo) {
    tarnAnalysisReset();
    MusicState.tempo = tempo;
    char reason[512];
    if (!platformSoundInit(reason, sizeof reason)) {
        platformSoundClose();
        soundFatalf("Sound init fails: %s", reason);
    }
}

// A soundtrack with damaged stretches plays whole, the decoder having
// searched past each; the viewer hears the jumps, so they are said once, with
// where they are (the first few).
static void mentionDamage(const char* path, const PlatformSoundStream* stream) {
    const int count = platformSoundSkipCount(stream);
    if (count == 0) return;
    constexpr int kListed = 8;
    char where[256] = "";
    std::size_t used = 0;
    for (int i = 0; i < count && i < kListed && used < sizeof where; ++i)
        used += std::size_t(std::snprintf(where + used, sizeof where - used, "%s%.2f s", i ? ", " : "",
                                          platformSoundSkipAt(stream, i)));
    char line[1024];
    std::snprintf(line, sizeof line, "TARN warning: %s is damaged; audio was skipped at %s%s", path, where,
                  count > kListed ? " and later" : "");
    char brief[64];
    std::snprintf(brief, sizeof brief, "soundtrack damaged at %.1f s", platformSoundSkipAt(stream, 0));
    soundWarning(line, brief);
}

// The stream tarnMusicOpenAhead decoded, until a play takes it.
struct AheadStream {
    std::string path;
    unsigned char* data = nullptr;
    std::size_t size = 0;
    PlatformSoundStream* stream = nullptr;
};
static AheadStream ahead;

void tarnMusicCloseAhead() {
    platformSoundCloseStream(ahead.stream);
    std::free(ahead.data);
    ahead = AheadStream{};
}

const PlatformSoundStream* tarnMusicOpenAhead(const char* path, unsigned char* data, std::size_t size,
                                              char* reason, std::size_t reasonSize) {
    tarnMusicCloseAhead();
    PlatformSoundStream* stream = platformSoundOpen(data, size, false, reason, reasonSize);
    if (!stream) {
        std::free(data);
        return nullptr;
    }
    ahead.path = path;
    ahead.data = data;
    ahead.size = size;
    ahead.stream = stream;
    return stream;
}

// The stream decoded ahead for this path, handed over with its bytes; null
// when there is none for it, or the play loops (the stream was opened not to).
static PlatformSoundStream* takeAhead(const char* path, int loop) {
    if (!ahead.stream || loop != 0 || ahead.path != path) {
        tarnMusicCloseAhead();
        return nullptr;
    }
    PlatformSoundStream* stream = ahead.stream;
    MusicState.data = ahead.data;
    MusicState.dataSize = ahead.size;
    ahead = AheadStream{};
    return stream;
}

void tarnMusicPlay(const char* path, float tempo, int loop) {
    tarnMusicInit(tempo);
    PlatformSoundStream* stream = takeAhead(path, loop);
    if (!stream) {
        std::size_t size = 0;
        const char* failure = "";
        unsigned char* data = platformReadFile(path, &size, &failure);
        if (!data) {
            soundFatalf("%s: %s", failure, path);
            return;   // only reached when fatal reports return
        }
        MusicState.data = data;
        MusicState.dataSize = size;

        char reason[512];
        stream = platformSoundOpen(data, size, loop != 0, reason, sizeof reason);
        // A soundtrack without audio would leave the show standing at a clock
        // that never moves.
        if (!stream) soundFatalf("error decoding file: %s (%s)", path, reason);
    }
    MusicState.stream = stream;
    if (stream) mentionDamage(path, stream);
    platformSoundSetEndCallback(stream, tarnMusicCallback, nullptr);
    if (MusicState.channel < 0 && stream) {
        MusicState.channel = platformSoundPlay(stream, true);
        platformSoundSetPaused(MusicState.channel, false);
    }
    tarnMusicAnalyse();
}

// The clock runs on over a lost output, so the show does too; a message box
// would stop it, so the viewer is told on standard error and in the console,
// once when the output goes and once when sound is back.
static void mentionOutputChanges() {
    const bool lost = platformSoundOutputLost();
    if (lost == MusicState.outputLossReported) return;
    MusicState.outputLossReported = lost;
    if (lost)
        soundWarning("TARN warning: the sound output was lost; the show goes on without sound", "sound output lost");
    else
        soundWarning("TARN: the sound output is back; the soundtrack plays on from the show's position",
                     "sound output back");
}

float tarnMusicGetTime() {
    mentionOutputChanges();
    if (MusicState.frozenTime != 0.0f) {
        platformSleep(100);
        tarnMusicSetTime(MusicState.frozenTime);
        return MusicState.frozenTime;
    }
    return tarnMusicTimeAtMs(platformSoundGetMs(MusicState.stream), MusicState.tempo);
}

void tarnMusicSetTime(float time) { platformSoundSetMs(MusicState.stream, tarnMusicMsAtTime(time, MusicState.tempo)); }

void tarnMusicSetMs(int ms) { platformSoundSetMs(MusicState.stream, ms + kMusicOffsetMs); }

int tarnMusicGetMs() { return platformSoundGetMs(MusicState.stream) - kMusicOffsetMs; }

void tarnMusicClose() {
    platformSoundCloseStream(MusicState.stream);
    MusicState.stream = nullptr;
    MusicState.channel = -1;
    MusicState.outputLossReported = false;
    platformSoundClose();
}

int tarnMusicCallback(PlatformSoundStream*, void* data, int, void*) {
    if (!data) soundSoundtrackEnded();
    return 1;
}

int tarnMusicLengthMs() { return platformSoundLengthMs(MusicState.stream); }

void tarnMusicReadTags(char* artist, char* title, char* comment, std::size_t bufferSize) {
    if (bufferSize == 0) return;
    artist[0] = title[0] = comment[0] = '\0';
    int count = platformSoundTagCount(MusicState.stream);
    for (int i = 0; i < count; ++i) {
        const char* name = nullptr;
        const unsigned char* value = nullptr;
        int length = 0;
        if (!platformSoundTag(MusicState.stream, i, &name, &value, &length)) continue;
        // Text frames start with their encoding byte; a comment with the
        // encoding, the language and an empty description.
        int skip = 0;
        if (name[0] == 'T' && length > 0 && value[0] == 0) skip = 1;
        else if (std::strncmp(name, "COMM", 4) == 0 && length > 5) skip = 5;
        char text[1024];
        std::size_t textLength = std::size_t(length - skip);
        if (textLength > sizeof text - 1) textLength = sizeof text - 1;
        if (textLength > 0) std::memcpy(text, value + skip, textLength);   // an empty value has no bytes at all
        text[textLength] = '\0';

        char* target = std::strcmp(name, "COMM") == 0     ? comment
                       : std::strcmp(name, "ARTIST") == 0 ? artist
                       : std::strcmp(name, "TIT2") == 0   ? title
                                                           : nullptr;
        if (target) std::snprintf(target, bufferSize, "%s", text);
    }
}
