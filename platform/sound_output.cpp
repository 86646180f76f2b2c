// The output device (SDL audio, 44100 Hz, 16-bit stereo) and the playback
// state of streams: position of what is heard, pause, seek, loop and the
// end-of-stream notification.
//
// What is heard lags what was handed to the device: when the device asks for
// a buffer, the previous one starts to sound. So at a time t after the
// request for device frames [start, start + n), the frame being heard is
// start - n + (t - request time) x rate, held at `start` until the next
// request confirms that the device moved on; the estimate therefore never
// runs ahead of the sound.
//
// SDL's silent driver is paced differently: no hardware asks for buffers, its
// thread sleeps a fixed 23 ms after each one, so every late wake-up on a busy
// machine (the software rasteriser keeps all cores busy while a frame draws)
// would be time lost for good, and an idle machine runs about 1 % fast. As
// nothing is heard there, its device frames are the wall clock's instead:
// the position follows real time from the moment of a start, pause or seek,
// held only at the end of what was last handed over.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/sound_stream.h"

namespace {

using Clock = std::chrono::steady_clock;

// Guards everything below and the playback fields of every stream. Recursive
// so that the end callback, which runs under it, may call back into the layer.
std::recursive_mutex outputLock;
SDL_AudioDeviceID device = 0;
bool started = false;
bool silentOutput = false;
bool subsystemStarted = false;   // SDL_InitSubSystem(AUDIO) holds a reference
bool driverStartedDirectly = false;
bool silentOnPurpose = false;    // platformSoundSilentOnPurpose: the silent driver, nothing said
bool wallPaced = false;          // SDL's silent driver: device frames follow the wall clock
Clock::time_point outputStart;   // device frame 0 of a wall-paced output
int bufferFrames = 0;
PlatformSoundStream* channelStream = nullptr;

int64_t deviceFrames = 0;        // frames handed to the device so far
bool haveRequest = false;
int64_t requestStart = 0;        // device frame of the last buffer handed
int requestFrames = 0;
Clock::time_point requestTime;

constexpr int kDeviceBufferFrames = 1024;   // about 23 ms

int64_t wallFrame(Clock::time_point t) {
    return int64_t(std::chrono::duration<double>(t - outputStart).count() * kSoundRate);
}

// The stream frame that plays at a device frame, from the stream's anchor.
int64_t streamFrameAt(const PlatformSoundStream* stream, int64_t deviceFrame) {
    int64_t frame = stream->anchorStream + std::max<int64_t>(0, deviceFrame - stream->anchorDevice);
    if (stream->loop) return stream->frames > 0 ? frame % stream->frames : 0;
    return std::min(frame, stream->frames);
}

int64_t heardLocked(const PlatformSoundStream* stream) {
    if (!stream->onChannel || stream->paused || stream->anchorPending) return stream->cursor;
    if (wallPaced) return streamFrameAt(stream, std::min(wallFrame(Clock::now()), stream->handedDevice));
    if (!haveRequest) return stream->cursor;
    double elapsed = std::chrono::duration<double>(Clock::now() - requestTime).count();
    int64_t heardDevice = requestStart - requestFrames + int64_t(elapsed * kSoundRate);
    heardDevice = std::min(heardDevice, requestStart);
    return streamFrameAt(stream, heardDevice);
}

void fillDeviceBuffer(void*, Uint8* bytes, int length) {
    std::lock_guard<std::recursive_mutex> guard(outputLock);
    auto* out = reinterpret_cast<int16_t*>(bytes);
    int frames = length / int(2 * sizeof(int16_t));
    requestTime = Clock::now();
    int64_t start = wallPaced ? wallFrame(requestTime) : deviceFrames;
    requestStart = start;
    requestFrames = frames;
    haveRequest = true;
    deviceFrames += frames;

    PlatformSoundStream* stream = channelStream;
    if (!stream || stream->paused) {
        std::memset(bytes, 0, std::size_t(length));
        return;
    }
    if (stream->anchorPending) {
        stream->anchorPending = false;
        stream->anchorDevice = start;
        stream->anchorStream = stream->cursor;
    } else if (wallPaced) {
        // A late request skips what it missed, an early one hands a few
        // frames again: nothing is heard, only the position counts.
        stream->cursor = streamFrameAt(stream, start);
    }
    int got = soundCopyFrames(stream, out, frames);
    stream->handedDevice = start + frames;
    if (!stream->loop && got < frames && stream->endDevice < 0) stream->endDevice = start + got;
    // The buffer before this one starts to sound now, so everything before it
    // has been heard: the end has been heard once the end lies before it.
    if (stream->endDevice >= 0 && !stream->endNotified && stream->endDevice <= start - frames) {
        stream->endNotified = true;
        if (stream->endCallback) stream->endCallback(stream, nullptr, 0, stream->endUser);
    }
}

void rewindAnchor(PlatformSoundStream* stream) {
    stream->anchorPending = true;
    stream->endDevice = -1;
    if (stream->cursor < stream->frames) stream->endNotified = false;
    if (wallPaced) {
        // Nothing stands between the cursor and the listener: the new
        // position plays from now on.
        stream->anchorPending = false;
        stream->anchorDevice = stream->handedDevice = wallFrame(Clock::now());
        stream->anchorStream = stream->cursor;
    }
}

}  // namespace

int soundCopyFrames(PlatformSoundStream* stream, int16_t* out, int frames) {
    int copied = 0;
    while (copied < frames) {
        if (stream->cursor >= stream->frames) {
            if (!stream->loop || stream->frames == 0) break;
            stream->cursor = 0;   // seamless wrap: the next sample is the first
        }
        int64_t count = std::min<int64_t>(frames - copied, stream->frames - stream->cursor);
        std::memcpy(out + 2 * copied, stream->samples.data() + 2 * stream->cursor,
                    std::size_t(count) * 2 * sizeof(int16_t));
        copied += int(count);
        stream->cursor += count;
    }
    if (copied < frames) std::memset(out + 2 * copied, 0, std::size_t(frames - copied) * 2 * sizeof(int16_t));
    return copied;
}

PlatformSoundStream* soundChannelHeard(int64_t* heardFrame) {
    std::lock_guard<std::recursive_mutex> guard(outputLock);
    *heardFrame = channelStream ? heardLocked(channelStream) : 0;
    return channelStream;
}

void platformSoundSilentOnPurpose() {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    silentOnPurpose = true;
}

bool platformSoundInit(char* reason, std::size_t reasonSize) {
    std::lock_guard<std::recursive_mutex> guard(outputLock);
    if (started) return true;
    SDL_AudioSpec want{};
    want.freq = kSoundRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kDeviceBufferFrames;
    want.callback = fillDeviceBuffer;
    SDL_AudioSpec have{};

    // SDL converts to whatever the device really takes (no allowed changes).
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        subsystemStarted = true;
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    if (device == 0) {
        char cause[256];
        std::snprintf(cause, sizeof cause, "%s", SDL_GetError());
        if (subsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted = false;
        // A machine without sound still runs the show, on a silent output
        // that keeps real time.
        if (SDL_AudioInit("dummy") == 0) {
            driverStartedDirectly = true;
            device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        }
        if (device == 0) {
            std::snprintf(reason, reasonSize, "%s", SDL_GetError());
            if (driverStartedDirectly) SDL_AudioQuit();
            driverStartedDirectly = false;
            return false;
        }
        silentOutput = true;
        std::fprintf(stderr, "TARN: no audio device (%s); the soundtrack plays on a silent output\n", cause);
        std::fflush(stderr);
    }
    bufferFrames = have.samples;
    deviceFrames = 0;
    haveRequest = false;
    const char* driver = SDL_GetCurrentAudioDriver();
    wallPaced = driver && std::strcmp(driver, "dummy") == 0;
    // Asked for (SDL_AUDIODRIVER=dummy), the silent output is said once too:
    // whoever runs the show hears nothing and is told why. A video render
    // chose it itself and has its sound in the video: nothing to say.
    if (wallPaced && !silentOutput && !silentOnPurpose) {
        std::fprintf(stderr, "TARN: SDL_AUDIODRIVER is dummy; the soundtrack plays on a silent output\n");
        std::fflush(stderr);
    }
    outputStart = Clock::now();
    started = true;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void platformSoundClose() {
    {
        std::lock_guard<std::recursive_mutex> guard(outputLock);
        if (!started) return;
    }
    // Outside the lock: closing waits for the audio thread, which takes it.
    SDL_CloseAudioDevice(device);
    std::lock_guard<std::recursive_mutex> guard(outputLock);
    device = 0;
    if (channelStream) {
        channelStream->cursor = heardLocked(channelStream);
        channelStream->onChannel = false;
        channelStream = nullptr;
    }
    if (subsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (driverStartedDirectly) SDL_AudioQuit();
    subsystemStarted = driverStartedDirectly = false;
    started = false;
    silentOutput = false;
    wallPaced = false;
    bufferFrames = 0;
}

bool platformSoundSilentOutput() { return silentOutput; }

bool platformSoundOutputLost() {
    std::lock_guard<std::recursive_mutex> guard(outputLock);
    // The device is never paused once started: stopped means SDL has found
    // it gone, and it keeps calling for buffers at the device's pace.
    return started && SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED;
}
int platformSoundDeviceBufferFrames() { return bufferFrames; }

PlatformSoundStream* platformSoundOpen(const void* data, std::size_t size, bool loop, char* reason,
                                       std::size_t reasonSize) {
    auto* stream = new (std::nothrow) PlatformSoundStream;
    if (!stream) {
        std::snprintf(reason, reasonSize, "out of memory");
        return nullptr;
    }
    stream->loop = loop;
    if (!soundDecode(data, size, stream, reason, reasonSize)) {
        delete stream;
        return nullptr;
    }
    return stream;
}

void platformSoundCloseStream(PlatformSoundStream* stream) {
    if (!stream) return;
    {
        std::lock_guard<std::recursive_mutex> guard(outputLock);
        if (channelStream == stream) channelStream = nullptr;
    }
    delete stream;
}

void platformSoundSetEndCallback(PlatformSoundStream* stream, PlatformSoundCallback callback, void* user) {
    if (!stream) return;
    std::lock_guard<std::recursive_mutex> guard(outputLock);
    stream->endCallback = callback;
    stream->endUser = user;
}

int platformSoundPlay(PlatformSoundStream* stream, bool paused) {
    std::lock_guard<std::recursive_mutex> guard(outputLock);
    if (!started || !stream) return -1;
    if (channelStream && channelStream != stream) return -1;
    channelStream = stream;
    stream->onChannel = true;
    stream->paused = paused;
    rewindAnchor(stream);
    return 0;
}

void platformSoundSetPaused(int channel, bool paused) {
    std::lock_guard<std::recursive_mutex> guard(outputLock);
    PlatformSoundStream* stream = channel == 0 ? channelStream : nullptr;
    if (!stream || stream->paused == paused) return;
    // Pausing goes back to what was heard, so resuming skips nothing.
    if (paused) stream->cursor = heardLocked(stream);
    stream->paused = paused;
    rewindAnchor(stream);
}

int64_t platformSoundHeardFrame(const PlatformSoundStream* stream) {
    if (!stream) return 0;
    std::lock_guard<std::recursive_mutex> guard(outputLock);
    return heardLocked(stream);
}

int64_t platformSoundHandedFrame(const PlatformSoundStream* stream) {
    if (!stream) return 0;
    std::lock_guard<std::recursive_mutex> guard(outputLock);
    return stream->cursor;
}

int platformSoundGetMs(const PlatformSoundStream* stream) {
    return int(platformSoundHeardFrame(stream) * 1000 / kSoundRate);
}

int64_t platformSoundFrameAtMs(const PlatformSoundStream* stream, int ms) {
    if (!stream) return 0;
    // Rounded up to a whole frame, so the position reads back the same ms.
    int64_t frame = (int64_t(std::max(ms, 0)) * kSoundRate + 999) / 1000;
    return std::min(frame, stream->frames);
}

bool platformSoundSetMs(PlatformSoundStream* stream, int ms) {
    if (!stream) return false;
    std::lock_guard<std::recursive_mutex> guard(outputLock);
    stream->cursor = platformSoundFrameAtMs(stream, ms);
    rewindAnchor(stream);
    return true;
}

int64_t platformSoundLengthFrames(const PlatformSoundStream* stream) { return stream ? stream->frames : 0; }

int platformSoundLengthMs(const PlatformSoundStream* stream) {
    return int(platformSoundLengthFrames(stream) * 1000 / kSoundRate);
}

const int16_t* platformSoundSamples(const PlatformSoundStream* stream) {
    return stream ? stream->samples.data() : nullptr;
}

int platformSoundPull(PlatformSoundStream* stream, int16_t* out, int frames) {
    std::lock_guard<std::recursive_mutex> guard(outputLock);
    if (!stream || stream->onChannel) {
        std::memset(out, 0, std::size_t(frames) * 2 * sizeof(int16_t));
        return 0;
    }
    return soundCopyFrames(stream, out, frames);
}

int platformSoundTagCount(const PlatformSoundStream* stream) { return stream ? int(stream->tags.size()) : 0; }

bool platformSoundTag(const PlatformSoundStream* stream, int index, const char** name,
                      const unsigned char** value, int* length) {
    if (!stream || index < 0 || index >= int(stream->tags.size())) return false;
    const SoundTag& tag = stream->tags[std::size_t(index)];
    *name = tag.name.c_str();
    *value = tag.value.data();
    *length = int(tag.value.size());
    return true;
}

int platformSoundSkipCount(const PlatformSoundStream* stream) { return stream ? int(stream->skippedAt.size()) : 0; }

double platformSoundSkipAt(const PlatformSoundStream* stream, int index) {
    if (!stream || index < 0 || index >= int(stream->skippedAt.size())) return 0.0;
    return stream->skippedAt[std::size_t(index)];
}
