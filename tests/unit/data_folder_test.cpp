// Where the show's files are read from: the working folder's data/ when it
// has one, else the first folder beside the program that has one.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "app/data_folder.h"
#include "platform/program_location.h"

namespace {

// Each test gets a fresh temporary tree in which only install/share holds a data folder at first.
// The search tests change into work, pass candidates to tarnFindDataFolder, then check its choice
// through tarnDataFolder and resolve. That choice and the working folder outlive a test, so
// TearDown resets both before deleting the tree.
class DataFolder : public ::testing::Test {
public:
    std::string root, oldCwd;
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X's in place.
        char pattern[] = "/tmp/velotrine-data-folder.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldCwd = cwd;
        // Parents come before their children, since mkdir creates one level at a time.
        for (const char* folder : {"/work", "/install", "/install/share", "/install/share/data", "/other"})
            mkdir((root + folder).c_str(), 0755);
    }
    void TearDown() override {
        // Leaves the tree before it is deleted. ADD_FAILURE does not return, so the remaining
        // cleanup still runs.
        if (chdir(oldCwd.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << oldCwd;
        // Searching again without candidates drops a choice that may point into the tree.
        tarnFindDataFolder(nullptr, 0);
        std::system(("rm -rf '" + root + "'").c_str());
    }
    // `folder` as seen from the test program's own folder.
    static std::string fromProgram(const std::string& folder) {
        char program[PATH_MAX];
        EXPECT_TRUE(platformProgramFolder(program, sizeof program));
        std::string up;
        // One "../" per slash climbs to the root: /build/tests has two, so /tmp/x becomes
        // ../../tmp/x.
        for (const char* p = program; *p; p++)
            if (*p == '/') up += "../";
        return up + folder.substr(1);
    }
    std::string resolve(const char* path) {
        char out[PATH_MAX];
        return tarnDataPath(path, out, sizeof out);
    }
};

TEST_F(DataFolder, ProgramFolderIsWhereThisTestRuns) {
    char program[PATH_MAX];
    ASSERT_TRUE(platformProgramFolder(program, sizeof program));
    // Given a null buffer, realpath allocates the result, hence the free below.
    char* real = realpath("/proc/self/exe", nullptr);
    ASSERT_NE(real, nullptr);
    std::string expected(real);
    std::free(real);
    EXPECT_EQ(std::string(program), expected.substr(0, expected.rfind('/')));
    char small[4];
    EXPECT_FALSE(platformProgramFolder(small, sizeof small)) << "a cut path is no path";
}

TEST_F(DataFolder, BesideTheProgramWhenTheWorkingFolderHasNone) {
    ASSERT_EQ(chdir((root + "/work").c_str()), 0);
    // Named strings keep the c_str() pointers in candidates valid during the search.
    std::string missing = fromProgram(root + "/other"), installed = fromProgram(root + "/install/share");
    const char* const candidates[] = {missing.c_str(), installed.c_str()};
    tarnFindDataFolder(candidates, 2);
    EXPECT_EQ(std::string(tarnDataFolder()), root + "/install/share");   // resolved, no "../"
    EXPECT_EQ(resolve("data/credits.jpg"), root + "/install/share/data/credits.jpg");
    // Only the show's files move; other paths stay as they are.
    EXPECT_EQ(resolve("ticks.inc"), "ticks.inc");
    EXPECT_EQ(resolve("/etc/data/x"), "/etc/data/x");
    // The prefix has to match up to and including the slash.
    EXPECT_EQ(resolve("database/x"), "database/x");
    EXPECT_EQ(resolve("./data/x"), "./data/x");
}

TEST_F(DataFolder, TheWorkingFoldersDataWins) {
    // Both places now have a data folder, so the result shows which one takes precedence.
    mkdir((root + "/work/data").c_str(), 0755);
    ASSERT_EQ(chdir((root + "/work").c_str()), 0);
    std::string installed = fromProgram(root + "/install/share");
    const char* const candidates[] = {installed.c_str()};
    tarnFindDataFolder(candidates, 1);
    EXPECT_STREQ(tarnDataFolder(), "");
    EXPECT_EQ(resolve("data/credits.jpg"), "data/credits.jpg");
}

TEST_F(DataFolder, NoneAnywhereLeavesPathsAsTheyAre) {
    ASSERT_EQ(chdir((root + "/work").c_str()), 0);
    std::string missing = fromProgram(root + "/other");
    // A file named data is not a folder.
    std::system(("touch '" + root + "/other/data'").c_str());
    const char* const candidates[] = {missing.c_str()};
    tarnFindDataFolder(candidates, 1);
    // The empty string also stands for finding nothing, just as when the working folder wins.
    EXPECT_STREQ(tarnDataFolder(), "");
    EXPECT_EQ(resolve("data/credits.jpg"), "data/credits.jpg");
}

}  // namespace
