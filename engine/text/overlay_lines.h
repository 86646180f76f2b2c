#pragma once

// Lines printed into each debug-overlay canvas since the last state reset.
// The frame's state resets set both to 0, so the panels start empty every frame.
extern int statsLine;
extern int consoleLine;
