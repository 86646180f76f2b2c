#pragma once
// The soundtrack player: one output device at 44100 Hz stereo, and streams
// decoded whole from an MP3 block in memory at open, so a stream's length and
// every seek are exact to the sample and the spectrum at a position is a pure
// function of that position.
//
// Positions are those of what is being heard: the device's buffer is taken
// into account, and a reported position is never ahead of the sound.
// All calls come from the program's one thread; only the end-of-stream
// callback runs on the audio thread.
#include <cstddef>
#include <cstdint>

struct PlatformSoundStream;

constexpr int kSoundRate = 44100;        // output rate; streams are converted to it
constexpr int kSpectrumBins = 512;
constexpr int kSpectrumWindow = 1024;    // frames of the window ending at the position

// ---- output

// Starts the output. Without a usable audio device the output is a silent one
// that advances in real time (said once on standard error). False, with the
// reason, only when not even that opens. Starting a started output is a no-op.
bool platformSoundInit(char* reason, std::size_t reasonSize);
// From here on the output is SDL's silent one, chosen on purpose and not
// said on standard error (a video render takes its sound from the file, and
// its own messages say so). Call before platformSoundInit.
void platformSoundSilentOnPurpose();
// Stops the output; streams stay open but no longer play.
void platformSoundClose();
// True while the output is the silent stand-in for a missing device.
bool platformSoundSilentOutput();
// Frames of one device buffer (0 when the output is not started).
int platformSoundDeviceBufferFrames();
// True once the output's device has gone away while started (unplugged, the
// sound server stopped). Playback then goes on silently in real time, so
// positions keep moving.
bool platformSoundOutputLost();

// ---- streams

// Decodes an MP3 block (the block may be freed afterwards). Other sample rates
// and mono are converted to 44100 Hz stereo. A block that does not start with
// MPEG audio gives null and the reason; a truncated one gives what it holds,
// and a damaged one plays whole past its damage (see platformSoundSkipCount).
PlatformSoundStream* platformSoundOpen(const void* data, std::size_t size, bool loop,
                                       char* reason, std::size_t reasonSize);
// Stops the stream if it plays, then releases it. Null is ignored.
void platformSoundCloseStream(PlatformSoundStream* stream);

// The stream's callback: `data` null is the end-of-stream notification.
// Delivered once each time a stream that does not loop has been heard to its
// end, from the audio thread; a looping stream never ends.
typedef int (*PlatformSoundCallback)(PlatformSoundStream* stream, void* data, int length, void* user);
void platformSoundSetEndCallback(PlatformSoundStream* stream, PlatformSoundCallback callback, void* user);

// Puts the stream on the output's channel, paused or not. The channel number,
// or -1 (no output, null stream, or the channel is taken by another stream).
int platformSoundPlay(PlatformSoundStream* stream, bool paused);
// Pausing keeps the position of what was heard last; playing continues there.
void platformSoundSetPaused(int channel, bool paused);

// Position of what is being heard, in ms from the stream's start (0 for null).
int platformSoundGetMs(const PlatformSoundStream* stream);
// Moves the stream to that ms (clamped to 0 .. length); playback continues
// there and the position reads it from now on. False for a null stream.
bool platformSoundSetMs(PlatformSoundStream* stream, int ms);
int platformSoundLengthMs(const PlatformSoundStream* stream);
// The frame a seek to that ms lands on (0 for a null stream).
int64_t platformSoundFrameAtMs(const PlatformSoundStream* stream, int ms);
int64_t platformSoundLengthFrames(const PlatformSoundStream* stream);
// The same positions in frames of 44100 Hz.
int64_t platformSoundHeardFrame(const PlatformSoundStream* stream);
int64_t platformSoundHandedFrame(const PlatformSoundStream* stream);   // next frame for the device

// ---- analysis of the heard position

// 512 magnitudes 0..1 of a Hann-windowed 1024-frame window of the mono mix
// ending at the heard position of the stream on the channel (all zero when
// nothing plays). A full-scale sine centred on a bin reads about 1.0 there.
// The array stays valid (and is overwritten by the next call).
const float* platformSoundSpectrum();
// Peak absolute sample 0..1 of each channel over the same window. False (and
// zeros) when nothing plays on the channel.
bool platformSoundLevels(int channel, float* left, float* right);
// Both for any frame of a stream: the window is frames [frame - 1024, frame),
// silence before the start.
void platformSoundAnalyseAt(const PlatformSoundStream* stream, int64_t frame, float* spectrum,
                            float* left, float* right);

// ---- tags

// ID3v2 frames by their ids ("TIT2", "COMM", ...; the value is the frame's
// bytes, encoding byte included) and ID3v1 fields as TITLE, ARTIST, ALBUM,
// YEAR, COMMENT (the text without padding).
int platformSoundTagCount(const PlatformSoundStream* stream);
bool platformSoundTag(const PlatformSoundStream* stream, int index, const char** name,
                      const unsigned char** value, int* length);

// ---- damage

// Where the decoder met data that was no MPEG frame (a gap, zeros, garbage
// written over frames) and searched on for the next frame: the positions in
// seconds from the stream's start, in order. The stream plays on past each.
int platformSoundSkipCount(const PlatformSoundStream* stream);
double platformSoundSkipAt(const PlatformSoundStream* stream, int index);

// ---- the decoded samples

// Interleaved 16-bit stereo at 44100 Hz, LengthFrames frames.
const int16_t* platformSoundSamples(const PlatformSoundStream* stream);
// Hands the next `frames` frames of a stream that is not on the channel,
// exactly as the device would get them (loop wrap, silence after the end);
// returns how many came from the stream.
int platformSoundPull(PlatformSoundStream* stream, int16_t* out, int frames);
