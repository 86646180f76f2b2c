// The show's picture against a table made earlier: frames captured at a few
// positions of the real show (the build's generated content and soundtrack)
// are reduced to the mean colour of each cell of an 8 x 6 grid and compared
// with show_picture_table.txt. The tolerance absorbs what differs from run
// to run and machine to machine on Mesa's software rasteriser and small
// changes of a few pixels; a pass that is missing or colours that are off
// change many cells by far more.
//
// After a deliberate change of the picture, make the table again with
//     bash tests/tools/make_show_picture_table.sh [build folder]
// and look at the frames it leaves in the folder it names before committing.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/capture.h"
#include "demo/compose.h"
#include "demo/content.h"
#include "engine/text/overlay.h"
#include "engine/texture/generated.h"
#include "fixture_files.h"
#include "gl_test_helpers.h"
#include "show_start_up.h"
#include "platform/sound.h"
#include "sound/music.h"

namespace {

constexpr int kPictureWidth = 320;   // a 16:9 window: the whole window is the picture
constexpr int kPictureHeight = 180;
constexpr int kColumns = 8;
constexpr int kRows = 6;
// Frames drawn before each compared one, so the trail and the glow have a
// history (the show's own frames before it, at capture mode's 40 ms step).
constexpr int kLeadFrames = 24;
// Capture frames compared: demo times 1, 4, 8, 12 and 16, and the credits.
constexpr int kFrames[] = {400, 1600, 3200, 4800, 6400, 6950};

// Tolerances in levels of 0..255 per channel.
constexpr double kCellTolerance = 12.0;   // any one cell
constexpr double kMeanTolerance = 3.0;    // all cells of a frame on average

struct CellMeans {
    int frame = 0;
    std::vector<double> rgb;   // kRows x kColumns x 3, top row first
};

CellMeans cellMeans(int frame, const std::vector<unsigned char>& rgb, int width, int height) {
    CellMeans means;
    means.frame = frame;
    means.rgb.assign(kRows * kColumns * 3, 0.0);
    std::vector<int> counts(kRows * kColumns, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int cell = (y * kRows / height) * kColumns + x * kColumns / width;
            for (int c = 0; c < 3; ++c) means.rgb[cell * 3 + c] += rgb[(std::size_t(y) * width + x) * 3 + c];
            counts[cell]++;
        }
    for (int cell = 0; cell < kRows * kColumns; ++cell)
        for (int c = 0; c < 3; ++c) means.rgb[cell * 3 + c] /= counts[cell];
    return means;
}

std::string tablePath() { return std::string(TARN_TEST_SOURCE_DIR) + "/tests/gl/show_picture_table.txt"; }

// One line per cell: frame, row, column, mean red, green, blue.
std::vector<CellMeans> readTable(const std::string& path) {
    std::vector<CellMeans> table;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int frame, row, column;
        double r, g, b;
        if (!(fields >> frame >> row >> column >> r >> g >> b)) continue;
        if (table.empty() || table.back().frame != frame) {
            table.push_back({});
            table.back().frame = frame;
            table.back().rgb.assign(kRows * kColumns * 3, -1.0);
        }
        const int cell = row * kColumns + column;
        if (row < 0 || row >= kRows || column < 0 || column >= kColumns) continue;
        table.back().rgb[cell * 3 + 0] = r;
        table.back().rgb[cell * 3 + 1] = g;
        table.back().rgb[cell * 3 + 2] = b;
    }
    return table;
}

void writeTable(const std::string& path, const std::vector<CellMeans>& measured) {
    std::ofstream out(path);
    out << "# Mean colour of each cell of an 8 x 6 grid over captured frames of the show at "
        << kPictureWidth << " x " << kPictureHeight << ",\n"
        << "# each after " << kLeadFrames << " frames of history. Made by tests/tools/make_show_picture_table.sh.\n"
        << "# frame row column red green blue\n";
    out.setf(std::ios::fixed);
    out.precision(2);
    for (const CellMeans& m : measured)
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column) {
                const int cell = row * kColumns + column;
                out << m.frame << ' ' << row << ' ' << column << ' ' << m.rgb[cell * 3] << ' ' << m.rgb[cell * 3 + 1]
                    << ' ' << m.rgb[cell * 3 + 2] << '\n';
            }
}

}  // namespace

class ShowPicture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(openTestGlContext(kPictureWidth, kPictureHeight));
        tarnInitRenderTargets();
    }
    static void TearDownTestSuite() { closeTestGlContext(); }
};

TEST_F(ShowPicture, CapturedFramesMatchTheTable) {
    const std::string data = std::string(TARN_TEST_BUILD_DIR) + "/data";
    ASSERT_EQ(access((data + "/kelmo-trovaskv4.mp3").c_str(), R_OK), 0) << "the build's generated data/ is missing";
    FixtureFolder folder;
    ASSERT_EQ(std::system(("ln -s '" + data + "' '" + folder.file("data") + "'").c_str()), 0);
    ASSERT_EQ(chdir(folder.file("").c_str()), 0);

    startShowForCapture(kPictureWidth, kPictureHeight);
    if (HasFatalFailure()) return;

    std::vector<CellMeans> measured;
    for (int frame : kFrames) {
        AppState.captureFrameIndex = frame - kLeadFrames;
        for (int k = 0; k <= kLeadFrames; ++k) composeFrame();
        ASSERT_EQ(tglGetError(), GLenum(GL_NO_ERROR)) << "frame " << frame;
        char name[32];
        tarnCaptureFileName(name, sizeof name, tarnCaptureCounter - 1);
        std::vector<unsigned char> rgb = folder.decode(folder.file(name), "rgb");
        ASSERT_EQ(rgb.size(), std::size_t(kPictureWidth) * kPictureHeight * 3) << name;
        measured.push_back(cellMeans(frame, rgb, kPictureWidth, kPictureHeight));
        if (const char* keep = std::getenv("SHOW_PICTURE_KEEP_FRAMES")) {
            std::system(("cp '" + folder.file(name) + "' '" + std::string(keep) + "/frame" + std::to_string(frame) +
                         ".bmp'")
                            .c_str());
        }
        // Only the compared frames are kept.
        std::system(("rm -f '" + folder.file("pim") + "'*.bmp").c_str());
    }
    AppState.frameSource = FRAME_SOURCE_LIVE;
    tarnMusicClose();

    if (const char* out = std::getenv("SHOW_PICTURE_WRITE_TABLE")) {
        writeTable(out, measured);
        std::cout << "wrote " << out << "\n";
    }

    const std::vector<CellMeans> table = readTable(tablePath());
    ASSERT_EQ(table.size(), measured.size()) << "the table " << tablePath() << " does not hold the frames compared";
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(measured[i].frame));
        ASSERT_EQ(table[i].frame, measured[i].frame);
        double sum = 0.0, worst = 0.0;
        int worstCell = 0;
        for (std::size_t k = 0; k < table[i].rgb.size(); ++k) {
            ASSERT_GE(table[i].rgb[k], 0.0) << "the table lacks cell " << k / 3;
            const double difference = std::abs(measured[i].rgb[k] - table[i].rgb[k]);
            sum += difference;
            if (difference > worst) {
                worst = difference;
                worstCell = int(k / 3);
            }
        }
        const double mean = sum / double(table[i].rgb.size());
        std::cout << "frame " << measured[i].frame << ": mean difference " << mean << ", largest " << worst
                  << " (row " << worstCell / kColumns << ", column " << worstCell % kColumns << ")\n";
        EXPECT_LE(worst, kCellTolerance) << "row " << worstCell / kColumns << ", column " << worstCell % kColumns;
        EXPECT_LE(mean, kMeanTolerance);
    }
}
