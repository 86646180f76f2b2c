// How a render writes its output: into a new file beside it, renamed over it
// only when the video is whole; an unfinished one kept as NAME.partial.mp4;
// nothing removed that the render did not make; outputs that are not plain
// files, or that are files the show reads, refused before anything is made.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "app/data_folder.h"
#include "app/render/render_output.h"
#include "platform/file_replace.h"

namespace {

class RenderOutputTest : public ::testing::Test {
public:
    std::string root, oldCwd;
    void SetUp() override {
        char pattern[] = "/tmp/velotrine-render-output.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldCwd = cwd;
        ASSERT_EQ(chdir(root.c_str()), 0);
        // The show's data folder is the working folder's data/.
        mkdir("data", 0755);
        mkdir("data/inner", 0755);
        write("data/kelmo-trovaskv4.mp3", "the soundtrack");
        write("data/inner/deep.jpg", "a picture");
        mkdir("videos", 0755);
        tarnFindDataFolder(nullptr, 0);
    }
    void TearDown() override {
        if (chdir(oldCwd.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << oldCwd;
        std::system(("rm -rf '" + root + "'").c_str());
    }
    static void write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Every name in a folder, hidden ones too.
    static std::set<std::string> names(const std::string& folder) {
        std::set<std::string> out;
        if (DIR* dir = opendir(folder.c_str())) {
            while (struct dirent* entry = readdir(dir))
                if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") out.insert(entry->d_name);
            closedir(dir);
        }
        return out;
    }
};

TEST(RenderOutputName, PartialVideoIsBesideTheOutput) {
    const struct {
        const char* output;
        const char* partial;
    } cases[] = {
        {"velotrine.mp4", "velotrine.partial.mp4"},
        {"out/a.b.mp4", "out/a.b.partial.mp4"},
        {"/abs/video.mov", "/abs/video.mov.partial.mp4"},
        {"noext", "noext.partial.mp4"},
        {".mp4", ".mp4.partial.mp4"},
    };
    for (const auto& c : cases) EXPECT_EQ(tarnPartialOutputPath(c.output), c.partial) << c.output;
}

TEST_F(RenderOutputTest, RefusesWhatIsNotAVideoToWrite) {
    mkfifo("videos/fifo.mp4", 0644);
    mkdir("videos/folder.mp4", 0755);
    ASSERT_EQ(symlink("../data/kelmo-trovaskv4.mp3", "videos/track-link.mp4"), 0);
    ASSERT_EQ(link("data/kelmo-trovaskv4.mp3", "videos/track-hard.mp4"), 0);
    ASSERT_EQ(symlink("../data", "videos/data-link"), 0);
    ASSERT_EQ(symlink("nowhere/at-all.mp4", "videos/dangling.mp4"), 0);
    mkfifo("videos/fifo2.partial.mp4", 0644);
    write("videos/stretch.mp4", "a stretch");
    const struct {
        const char* output;
        const char* says;
    } cases[] = {
        {"./data/kelmo-trovaskv4.mp3", "data folder"},
        {"data/kelmo-trovaskv4.mp3", "data folder"},
        {"data/new.mp4", "data folder"},
        {"data/inner/new.mp4", "data folder"},
        {"videos/../data/kelmo-trovaskv4.mp3", "data folder"},
        {"videos/data-link/new.mp4", "data folder"},
        {"videos/track-link.mp4", "data folder"},
        {"videos/track-hard.mp4", "data folder"},
        {"videos/fifo.mp4", "not a regular file"},
        {"/dev/null", "not a regular file"},
        {"videos/folder.mp4", "is a folder"},
        {"videos/dangling.mp4", "link to nothing"},
        {"gone/video.mp4", "no folder gone"},
        {"videos/fifo2.mp4", "not a regular file"},   // its partial video's name
        {"videos/./stretch.mp4", "also read"},
        {"", "no output"},
    };
    const std::set<std::string> before = names("videos"), data = names("data");
    for (const auto& c : cases) {
        char reason[512] = "";
        RenderOutput out;
        EXPECT_FALSE(tarnOpenRenderOutput(c.output, {"videos/stretch.mp4"}, &out, reason, sizeof reason)) << c.output;
        EXPECT_NE(std::string(reason).find(c.says), std::string::npos) << c.output << ": " << reason;
        EXPECT_EQ(std::string(reason).find('\n'), std::string::npos) << "one line: " << reason;
        EXPECT_EQ(out.fd, -1) << c.output;
    }
    EXPECT_EQ(names("videos"), before) << "nothing made or removed";
    EXPECT_EQ(names("data"), data);
    EXPECT_EQ(read("data/kelmo-trovaskv4.mp3"), "the soundtrack");
    struct stat info;
    ASSERT_EQ(stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST_F(RenderOutputTest, AWholeVideoReplacesTheOutput) {
    write("videos/old.mp4", "the previous video");
    char reason[512] = "";
    RenderOutput out;
    ASSERT_TRUE(tarnOpenRenderOutput("videos/old.mp4", {}, &out, reason, sizeof reason)) << reason;
    EXPECT_EQ(platformFolderOf(out.temporary), "videos");
    EXPECT_EQ(read("videos/old.mp4"), "the previous video") << "untouched while the render runs";
    write(out.temporary, "the new video");
    ASSERT_TRUE(tarnCloseRenderOutput(&out, OUTPUT_WHOLE, reason, sizeof reason)) << reason;
    EXPECT_EQ(read("videos/old.mp4"), "the new video");
    EXPECT_EQ(names("videos"), std::set<std::string>({"old.mp4"})) << "no temporary file left";
    EXPECT_TRUE(tarnCloseRenderOutput(&out, OUTPUT_NOTHING, reason, sizeof reason)) << "a second close does nothing";
    EXPECT_EQ(read("videos/old.mp4"), "the new video");
}

TEST_F(RenderOutputTest, AnUnfinishedVideoIsKeptBesideAnOutputLeftAlone) {
    write("videos/old.mp4", "the previous video");
    write("videos/old.partial.mp4", "an earlier partial video");
    char reason[512] = "";
    RenderOutput out;
    ASSERT_TRUE(tarnOpenRenderOutput("videos/old.mp4", {}, &out, reason, sizeof reason)) << reason;
    EXPECT_EQ(out.partial, "videos/old.partial.mp4");
    write(out.temporary, "some frames");
    ASSERT_TRUE(tarnCloseRenderOutput(&out, OUTPUT_PARTIAL, reason, sizeof reason)) << reason;
    EXPECT_EQ(read("videos/old.mp4"), "the previous video");
    EXPECT_EQ(read("videos/old.partial.mp4"), "some frames");
    EXPECT_EQ(names("videos"), std::set<std::string>({"old.mp4", "old.partial.mp4"}));
}

TEST_F(RenderOutputTest, NoVideoRemovesOnlyWhatTheRenderMade) {
    write("videos/old.mp4", "the previous video");
    char reason[512] = "";
    RenderOutput out;
    ASSERT_TRUE(tarnOpenRenderOutput("videos/old.mp4", {}, &out, reason, sizeof reason)) << reason;
    ASSERT_TRUE(tarnCloseRenderOutput(&out, OUTPUT_NOTHING, reason, sizeof reason)) << reason;
    EXPECT_EQ(names("videos"), std::set<std::string>({"old.mp4"}));
    EXPECT_EQ(read("videos/old.mp4"), "the previous video");

    // A file someone put in the temporary file's place is not the render's:
    // it is neither removed nor renamed over the output.
    ASSERT_TRUE(tarnOpenRenderOutput("videos/old.mp4", {}, &out, reason, sizeof reason)) << reason;
    write("videos/other", "someone else's");
    ASSERT_EQ(std::rename("videos/other", out.temporary.c_str()), 0);
    const std::string temporary = out.temporary;
    EXPECT_FALSE(tarnCloseRenderOutput(&out, OUTPUT_WHOLE, reason, sizeof reason));
    EXPECT_NE(std::string(reason).find("replaced"), std::string::npos) << reason;
    EXPECT_EQ(read(temporary), "someone else's");
    EXPECT_EQ(read("videos/old.mp4"), "the previous video");
}

TEST_F(RenderOutputTest, ALinkedOutputIsWrittenWhereItPoints) {
    write("videos/target.mp4", "old");
    ASSERT_EQ(symlink("videos/target.mp4", "link.mp4"), 0);
    char reason[512] = "";
    RenderOutput out;
    ASSERT_TRUE(tarnOpenRenderOutput("link.mp4", {}, &out, reason, sizeof reason)) << reason;
    write(out.temporary, "new");
    ASSERT_TRUE(tarnCloseRenderOutput(&out, OUTPUT_WHOLE, reason, sizeof reason)) << reason;
    char target[PATH_MAX] = "";
    ASSERT_GT(readlink("link.mp4", target, sizeof target - 1), 0) << "the link is still a link";
    EXPECT_EQ(read("videos/target.mp4"), "new");
}

TEST_F(RenderOutputTest, TheTemporaryFileIsNewAndNeverALink) {
    // Two renders to one output never share a temporary file.
    char reason[512] = "";
    RenderOutput first, second;
    ASSERT_TRUE(tarnOpenRenderOutput("videos/a.mp4", {}, &first, reason, sizeof reason)) << reason;
    ASSERT_TRUE(tarnOpenRenderOutput("videos/a.mp4", {}, &second, reason, sizeof reason)) << reason;
    EXPECT_NE(first.temporary, second.temporary);
    struct stat info;
    ASSERT_EQ(lstat(first.temporary.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_size, 0);
    tarnCloseRenderOutput(&first, OUTPUT_NOTHING, reason, sizeof reason);
    tarnCloseRenderOutput(&second, OUTPUT_NOTHING, reason, sizeof reason);
    EXPECT_TRUE(names("videos").empty());
}

}  // namespace
