#pragma once
// One whole frame of the show: the clock (or capture mode's fixed step), the
// spectrum analysis, then either the scene through the chain of render
// targets and passes, or, from demo time 17.24 on, the credits picture.
#include <cstdint>

#include "app/capture.h"

// Demo time from which the credits replace the scene, compared as a double.
constexpr double kCreditsTime = 17.24;

// True while t draws the scene; NaN and every t from 17.24 on show the credits.
bool showsScene(float t);
// Moves the soundtrack to capture frame n's position (app/capture.h places
// the frames) and analyses the spectrum there; returns the frame's demo time.
float captureSeek(int32_t frameIndex);
// Capture mode's frames 0 .. count-1, not drawn: each is sought and analysed
// as a drawn one is and takes its random numbers through takeFrameRandom as
// a drawn one does, so a run that starts drawing at frame `count` continues
// the random sequence of a whole run and draws the same lines and distortion.
void skipCaptureFrames(int32_t count);
// 0 below 0, 1 above 1, else x (NaN stays NaN).
float clamp01(float x);

// The frame's demo time, with the spectrum analysis run for it: the clock
// and the heard sound, or in capture mode the next fixed step, seeked to and
// analysed at exactly that position.
float frameClock();

// Renders the frame at the current demo time; the render-target stack is at
// the window before and after. In capture mode the frame is also written as
// a picture file.
void composeFrame();

// The scene path at demo time t with the given band sums (entries 2 and 3),
// ending on the window. It takes the frame's random numbers first
// (takeFrameRandom), then draws with them.
void composeScene(float t, float band2, float band3);
// Its last stage: the cleared window gets glow level 0 through the
// distortion (reading the noise at noisePlace) and the six tinted glow layers.
void composeWindow(float band2, float band3, const float noisePlace[2]);
// The credits path: the credits picture alone on the cleared window.
void composeCredits();
