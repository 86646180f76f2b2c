// A capture run that starts late, with no run-up, against a whole run of the
// show (the build's generated pictures, a soundtrack of loud noise so that
// every frame has long lines): its first frame draws the lines and the
// distortion the whole run draws at that frame, and so does the frame
// after. The trail differs (nothing was drawn before), so the scene target
// (sky, box, lines, sprites: no history) and the place the distortion reads
// its noise from are compared, not the window.
//
// Nothing is drawn or built here before the runs: the start-up is the
// program's own (content, then the soundtrack), and each run continues the
// shared generator from where that start-up leaves it.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/capture.h"
#include "app/extensions.h"
#include "demo/compose.h"
#include "demo/content.h"
#include "demo/programs.h"
#include "demo/scene.h"
#include "engine/geometry/math.h"
#include "engine/render/render_target.h"
#include "fixture_files.h"
#include "gl_test_helpers.h"
#include "show_start_up.h"
#include "platform/sound.h"
#include "sound/analysis.h"
#include "sound/music.h"
#include "support/sound_fixtures.h"

namespace {

constexpr int kFrameWidth = 320;
constexpr int kFrameHeight = 180;
// The late start's first frame.
constexpr int32_t kLateFrame = 20;

struct FrameSeen {
    float highBand = 0.0f;
    std::vector<Rgba8> scene;   // the scene target: no trail, no glow
    float noisePlace[2] = {};
};

// Draws the run's next frame as the program does, and reads back what its
// random numbers decided.
FrameSeen drawNextFrame() {
    FrameSeen seen;
    composeFrame();
    EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
    seen.highBand = AnalysisState.bandSum[3];
    tarnPushTarget(sceneTarget);
    seen.scene = readPixels(0, 0, kFrameWidth, kFrameHeight);
    tarnPopTarget();
    tgl::glGetUniformfvARB(distortProgram, tglGetUniformLocationARB(distortProgram, "randpos"), seen.noisePlace);
    return seen;
}

int differingPixels(const std::vector<Rgba8>& a, const std::vector<Rgba8>& b) {
    int count = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        count += a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b;
    return count;
}

}  // namespace

TEST(LateCaptureStart, FirstFramesDrawTheLinesAndDistortionOfAWholeRun) {
    const std::string built = std::string(TARN_TEST_BUILD_DIR) + "/data";
    ASSERT_EQ(access((built + "/cloudsprite.jpg").c_str(), R_OK), 0) << "the build's generated data/ is missing";
    // White noise: about 4 in the high band, some 100 vertices a line.
    const std::string noise = makeMp3("noise4", 44100, 2, "synth 4 whitenoise vol 0.3", "-b 128");
    ASSERT_FALSE(noise.empty());
    FixtureFolder folder;   // data/ and the captured pictures
    ASSERT_TRUE(runCommand("mkdir '" + folder.file("data") + "' && ln -s '" + built + "'/*.jpg '" +
                           folder.file("data") + "' && ln -s '" + noise + "' '" +
                           folder.file("data/kelmo-trovaskv4.mp3") + "'"));
    ASSERT_EQ(chdir(folder.file("").c_str()), 0);
    ASSERT_TRUE(openTestGlContext(kFrameWidth, kFrameHeight));
    tarnInitRenderTargets();

    // The program's start-up.
    startShowForCapture(kFrameWidth, kFrameHeight);
    if (HasFatalFailure()) return;
    const uint32_t afterStartUp = tarnRandomSeed;

    // A whole run: every frame from 0 on.
    tarnStartCaptureRange();
    ASSERT_EQ(AppState.captureFrameIndex, 0);
    skipCaptureFrames(CaptureRange.firstDrawn);
    for (int32_t frame = 0; frame < kLateFrame; ++frame) composeFrame();
    ASSERT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
    const FrameSeen whole = drawNextFrame();
    const FrameSeen wholeNext = drawNextFrame();
    ASSERT_GT(whole.highBand, 2.0f) << "frame " << kLateFrame << " has no long lines to compare";

    // A run of the same program that starts at that frame, without run-up.
    tarnRandomSeed = afterStartUp;
    {
        const std::string first = std::to_string(kLateFrame);
        ScopedEnv firstFrame("VELOTRINE_CAPTURE_FIRST", first.c_str());
        ScopedEnv runUp("VELOTRINE_CAPTURE_RUNUP", "0");
        tarnStartCaptureRange();
    }
    ASSERT_EQ(CaptureRange.firstDrawn, kLateFrame);
    skipCaptureFrames(CaptureRange.firstDrawn);
    const FrameSeen late = drawNextFrame();
    const FrameSeen lateNext = drawNextFrame();
    AppState.frameSource = FRAME_SOURCE_LIVE;
    tarnMusicClose();

    EXPECT_EQ(late.highBand, whole.highBand);
    EXPECT_EQ(differingPixels(late.scene, whole.scene), 0) << "the lines differ from the whole run's";
    EXPECT_EQ(late.noisePlace[0], whole.noisePlace[0]) << "the distortion differs from the whole run's";
    EXPECT_EQ(late.noisePlace[1], whole.noisePlace[1]);
    EXPECT_EQ(differingPixels(lateNext.scene, wholeNext.scene), 0) << "the next frame's lines differ";
    EXPECT_EQ(lateNext.noisePlace[0], wholeNext.noisePlace[0]);
    EXPECT_EQ(lateNext.noisePlace[1], wholeNext.noisePlace[1]);
    // The comparison sees the lines: the same frame with other lines of the
    // same length differs.
    static SceneLines otherLines;
    tarnRandomSeed = afterStartUp;
    walkSceneLines(whole.highBand, &otherLines);
    tarnPushTarget(sceneTarget);
    drawScene(captureFrameTime(kLateFrame, 60.0f), 1.0f, otherLines);
    const std::vector<Rgba8> other = readPixels(0, 0, kFrameWidth, kFrameHeight);
    tarnPopTarget();
    EXPECT_GT(differingPixels(other, whole.scene), 50);
    closeTestGlContext();
}
