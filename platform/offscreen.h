#pragma once
// Drawing without a display: for the video render, which must run the same
// on a desktop, over ssh and on a machine that has no window system at all.

// From here on GL windows are off-screen surfaces of exactly their size
// (SDL's off-screen driver: Mesa through EGL, no X server or compositor
// asked, even where one exists), no message box is shown, and the sound
// output is the silent one (the video takes its sound from the file). Call
// before anything starts the video or sound subsystem.
void platformUseOffscreenVideo();
