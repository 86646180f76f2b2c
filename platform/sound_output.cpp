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
//
// A device that goes away while the show runs (unplugged, the sound server
// stopped or restarted: SDL marks it stopped and posts its device-removed
// event) leaves the output lost: the clock goes on from the wall clock as on
// the silent driver, and a keeper thread of the output's own closes the dead
// device and tries the same driver again every 1.5 s. Those attempts run off
// the program's thread because an open can block: libpulse waits 30 s for a
// server that accepts the connection but does not answer, where a missing
// server fails within 10 ms. Once a device opens, the clock stays on the
// wall until the device asks for its first buffer, and the stream plays on
// from the clock's position there, as after a seek. While the output is lost
// the keeper and its attempts own SDL's audio calls; the program's thread
// makes none.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound_heard.h"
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

// The lost output: its keeper thread, the driver it tries again, and how
// often it has tried.
bool lost = false;
bool resuming = false;           // a new device is open; its first request ends the loss
std::string driverName;
std::thread keeper;
bool keeperRunning = false;      // the keeper's loop has not yet returned
int outputGeneration = 0;        // moves on at each close: a keeper of an earlier output ends
bool keeperAbandoned = false;    // an attempt was left blocked at close: SDL's audio is its own
std::condition_variable_any keeperWake;
int reopenAttempts = 0;

constexpr int kDeviceBufferFrames = 1024;   // about 23 ms
// Between the loss (or a failed attempt's end) and the next attempt: gentle
// on a machine whose sound server is down for good, soon enough for one
// that restarts within a second or two.
constexpr auto kRetryInterval = std::chrono::milliseconds(1500);
// How long closing the output waits for an attempt in progress before it
// leaves the keeper to it (an unanswering server holds one for 30 s).
constexpr auto kCloseWait = std::chrono::seconds(2);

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
    if (wallPaced) {
        // Nothing is heard on a lost output: the wall clock alone counts,
        // not what its keeper handed over last.
        const int64_t now = wallFrame(Clock::now());
        return streamFrameAt(stream, lost ? now : std::min(now, stream->handedDevice));
    }
    if (!haveRequest) return stream->cursor;
    double elapsed = std::chrono::duration<double>(Clock::now() - requestTime).count();
    return streamFrameAt(stream, soundHeardDeviceFrame(requestStart, requestFrames, elapsed));
}

void resumeOnDevice();

void fillDeviceBuffer(void*, Uint8* bytes, int length) {
    std::lock_guard<std::recursive_mutex> guard(outputLock);
    if (resuming) resumeOnDevice();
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

SDL_AudioSpec wantedSpec() {
    SDL_AudioSpec want{};
    want.freq = kSoundRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kDeviceBufferFrames;
    want.callback = fillDeviceBuffer;
    return want;
}

// Starts the driver afresh (a restarted sound server is a new connection;
// the old one stays failed) and opens its default device, paused. 0 when
// either fails; the driver is stopped again then.
SDL_AudioDeviceID openAgain(const std::string& driver, SDL_AudioSpec* have) {
    if (SDL_AudioInit(driver.c_str()) != 0) return 0;
    SDL_AudioSpec want = wantedSpec();
    SDL_AudioDeviceID opened = SDL_OpenAudioDevice(nullptr, 0, &want, have, 0);
    if (opened == 0) SDL_AudioQuit();
    return opened;
}

// A device opened in the lost one's place; the clock stays on the wall until
// it asks for its first buffer (a new stream on a sound server may take half
// a second to start), so that the picture does not stand still meanwhile.
void takeOver(SDL_AudioDeviceID opened, const SDL_AudioSpec& have) {
    device = opened;
    bufferFrames = have.samples;
    resuming = true;
}

// The new device's first request: it plays from the clock's position there,
// exactly as after a seek (the position holds until that buffer is heard).
void resumeOnDevice() {
    if (channelStream) channelStream->cursor = heardLocked(channelStream);
    resuming = false;
    lost = false;
    wallPaced = false;   // the silent driver is never lost
    deviceFrames = 0;
    haveRequest = false;
    if (channelStream) rewindAnchor(channelStream);
}

// An attempt to open a device, on a thread of its own so that the keeper
// goes on handing buffers over while an open blocks.
struct ReopenAttempt {
    std::thread thread;
    bool running = false;
    bool done = false;
    SDL_AudioDeviceID opened = 0;
    SDL_AudioSpec have{};
};
ReopenAttempt attempt;

void runAttempt(std::string driver) {
    SDL_AudioSpec have{};
    SDL_AudioDeviceID opened = openAgain(driver, &have);
    {
        std::lock_guard<std::recursive_mutex> guard(outputLock);
        if (!keeperAbandoned) {
            attempt.opened = opened;
            attempt.have = have;
            attempt.done = true;
            keeperWake.notify_all();
            return;
        }
    }
    // Left to itself at close, it tidies up what it opened and no more.
    if (opened != 0) SDL_CloseAudioDevice(opened);
}

// Ends the keeper's attempt in progress at close: waits kCloseWait for it,
// then leaves it blocked (the program is about to end) and SDL's audio with it.
void endAttempt(std::unique_lock<std::recursive_mutex>& lock) {
    if (!attempt.running) return;
    if (!keeperWake.wait_for(lock, kCloseWait, [] { return attempt.done; })) {
        keeperAbandoned = true;
        attempt.thread.detach();
        attempt.running = false;
        return;
    }
    attempt.thread.join();
    attempt.running = false;
    if (attempt.opened != 0) {
        lock.unlock();
        SDL_CloseAudioDevice(attempt.opened);
        lock.lock();
    }
}

// The keeper of a lost output: hands buffers over in the dead device's place
// (so the end of a stream is still heard on time) and starts an attempt
// kRetryInterval after the loss and after each failed attempt, until a
// device opens or the output is closed.
void keepLostOutput(SDL_AudioDeviceID dead, std::string driver, int generation) {
    // Outside the lock: closing waits for the device's thread, which takes it.
    SDL_CloseAudioDevice(dead);
    std::unique_lock<std::recursive_mutex> lock(outputLock);
    std::vector<Uint8> scratch(std::size_t(kDeviceBufferFrames) * 2 * sizeof(int16_t));
    const auto bufferTime = std::chrono::microseconds(int64_t(kDeviceBufferFrames) * 1000000 / kSoundRate);
    Clock::time_point nextAttempt = Clock::now() + kRetryInterval;
    while (generation == outputGeneration) {
        fillDeviceBuffer(nullptr, scratch.data(), int(scratch.size()));
        if (attempt.running && attempt.done) {
            attempt.thread.join();
            attempt.running = false;
            if (attempt.opened != 0) {
                takeOver(attempt.opened, attempt.have);
                // Paused until now, the device's thread takes no lock of ours.
                SDL_PauseAudioDevice(attempt.opened, 0);
                break;
            }
            nextAttempt = Clock::now() + kRetryInterval;
        }
        if (!attempt.running && Clock::now() >= nextAttempt) {
            reopenAttempts++;
            attempt.running = true;
            attempt.done = false;
            attempt.opened = 0;
            attempt.thread = std::thread(runAttempt, driver);
        }
        Clock::time_point wake = Clock::now() + bufferTime;
        if (!attempt.running) wake = std::min(wake, nextAttempt);
        keeperWake.wait_until(lock, wake);
    }
    endAttempt(lock);
    keeperRunning = false;
    keeperWake.notify_all();
}

// The device has gone: from what was heard last on, the clock follows the
// wall, and a keeper takes the dead device and tries again.
void loseDevice() {
    if (channelStream) channelStream->cursor = heardLocked(channelStream);
    lost = true;
    resuming = false;
    wallPaced = true;
    outputStart = Clock::now();
    haveRequest = false;
    if (channelStream) rewindAnchor(channelStream);
    SDL_AudioDeviceID dead = device;
    device = 0;
    // The keeper of an earlier loss returned once its device took over.
    if (keeper.joinable()) keeper.join();
    keeperRunning = true;
    keeper = std::thread(keepLostOutput, dead, driverName, outputGeneration);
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
    SDL_AudioSpec want = wantedSpec();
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
    driverName = driver ? driver : "";
    lost = resuming = false;
    reopenAttempts = 0;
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
    SDL_AudioDeviceID closing = 0;
    {
        std::unique_lock<std::recursive_mutex> lock(outputLock);
        if (!started) return;
        // A keeper at work ends (an attempt held up by an unanswering server
        // is left to itself after kCloseWait, so the show still ends).
        outputGeneration++;
        keeperWake.notify_all();
        keeperWake.wait(lock, [] { return !keeperRunning; });
        closing = device;
    }
    if (keeper.joinable()) keeper.join();
    // Outside the lock: closing waits for the audio thread, which takes it.
    if (closing != 0) SDL_CloseAudioDevice(closing);
    std::lock_guard<std::recursive_mutex> guard(outputLock);
    device = 0;
    if (channelStream) {
        channelStream->cursor = heardLocked(channelStream);
        channelStream->onChannel = false;
        channelStream = nullptr;
    }
    // An abandoned keeper may still be inside SDL's audio calls.
    if (!keeperAbandoned) {
        if (subsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (driverStartedDirectly) SDL_AudioQuit();
    }
    subsystemStarted = driverStartedDirectly = false;
    started = false;
    silentOutput = false;
    wallPaced = false;
    lost = resuming = false;
    bufferFrames = 0;
}

bool platformSoundSilentOutput() { return silentOutput; }

bool platformSoundOutputLost() {
    std::lock_guard<std::recursive_mutex> guard(outputLock);
    // No device: lost, and the keeper has SDL's audio to itself.
    if (!started || device == 0) return lost;
    // The device is never paused once started: stopped means SDL has found
    // it gone (the state its device-removed event reports). A new device
    // may go before its first request too.
    if (SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED) loseDevice();
    return lost;
}

int platformSoundReopenAttempts() {
    std::lock_guard<std::recursive_mutex> guard(outputLock);
    return reopenAttempts;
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

