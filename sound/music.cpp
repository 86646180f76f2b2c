#include "sound/music.h"

#include <cstdio>
#include <cstring>

#include "app/app_state.h"
#include "app/errors.h"
#include "platform/clock.h"
#include "platform/sound.h"
#include "sound/analysis.h"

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
        fatalErrorf("Sound init fails: %s", reason);
    }
}

void tarnMusicPlay(const char* path, float tempo, int loop) {
    tarnMusicInit(tempo);
    std::size_t size = 0;
    unsigned char* data = tarnReadFile(path, &size);
    if (!data) return;   // reported; only reached when fatal reports return
    MusicState.data = data;
    MusicState.dataSize = size;

    char reason[512];
    PlatformSoundStream* stream = platformSoundOpen(data, size, loop != 0, reason, sizeof reason);
    // A soundtrack without audio would leave the show standing at a clock
    // that never moves.
    if (!stream) fatalErrorf("error decoding file: %s (%s)", path, reason);
    MusicState.stream = stream;
    platformSoundSetEndCallback(stream, tarnMusicCallback, nullptr);
    if (MusicState.channel < 0 && stream) {
        MusicState.channel = platformSoundPlay(stream, true);
        platformSoundSetPaused(MusicState.channel, false);
    }
    tarnMusicAnalyse();
}

float tarnMusicGetTime() {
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
    platformSoundClose();
}

int tarnMusicCallback(PlatformSoundStream*, void* data, int, void*) {
    // In capture mode the frames, not the playback, decide the end: playback
    // runs on in real time between the per-frame seeks and reaches the end
    // while a slow frame renders, which would lose the last frames. The frame
    // composition ends the show when the captured position gets there.
    if (!data && AppState.captureMode == 0) AppState.quitRequested++;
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
        std::memcpy(text, value + skip, textLength);
        text[textLength] = '\0';

        char* target = std::strcmp(name, "COMM") == 0     ? comment
                       : std::strcmp(name, "ARTIST") == 0 ? artist
                       : std::strcmp(name, "TIT2") == 0   ? title
                                                           : nullptr;
        if (target) std::snprintf(target, bufferSize, "%s", text);
    }
}
