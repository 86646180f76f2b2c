#pragma once
#include <atomic>
#include <cstdint>

// The program's run state. All zero at start.
struct AppStateRecord {
    int32_t captureMode;              // 1 when started with the tail "dw"
    std::atomic<int32_t> quitRequested;  // the loop ends at the first non-zero test;
                                          // the sound thread may increase it
    int32_t startupDone;              // 1 from the end of the start-up pause on
    int32_t framePolygonCount;        // per frame, reset by runFrame
    int32_t frameVertexCount;
    int32_t captureFrameIndex;        // frames rendered so far in capture mode
    int32_t statsOverlayEnabled;      // developer switches
    int32_t consoleOverlayEnabled;
};
extern AppStateRecord AppState;
