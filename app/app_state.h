#pragma once
#include <atomic>
#include <cstdint>

// Where the frames' clock comes from and where the frames go, chosen once at
// start-up.
enum FrameSource : int32_t {
    FRAME_SOURCE_LIVE = 0,      // the soundtrack as it plays; frames on screen
    FRAME_SOURCE_CAPTURE = 1,   // fixed steps of show time ("dw"); each frame also a picture file
    FRAME_SOURCE_RENDER = 2,    // fixed steps, drawn off screen into the video encoder (--render)
};

// The program's run state. All zero at start.
struct AppStateRecord {
    FrameSource frameSource;          // FRAME_SOURCE_LIVE unless start-up chose another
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
