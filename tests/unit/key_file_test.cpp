// The key-file reader and writer on the disk: files that are too large or
// not files (a FIFO, a device, a folder), a missing file, and a whole file
// written in new folders. What the text means is key_file_format_test.cpp's.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/key_file.h"
#include "support/key_pairs.h"

namespace {

class KeyFileOnDisk : public ::testing::Test {
public:
    std::string folder;
    void SetUp() override {
        char pattern[] = "/tmp/velotrine-keyfile.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }
};

TEST_F(KeyFileOnDisk, RefusesFilesTooLargeOrNotFiles) {
    // At the limit it reads; one byte more and it is refused unread.
    std::string atLimit = "[setup]\nx=" + std::string(kKeyFileSizeLimit - 11, 'a') + "\n";
    ASSERT_EQ(atLimit.size(), kKeyFileSizeLimit);
    std::string path = folder + "/settings.conf";
    std::ofstream(path, std::ios::binary) << atLimit;
    Pairs pairs;
    std::string reason;
    EXPECT_EQ(platformReadKeyFile(path.c_str(), "setup", &pairs, &reason), KEY_FILE_READ) << reason;
    EXPECT_EQ(pairs.size(), 1u);

    std::ofstream(path, std::ios::binary) << atLimit << "y";
    EXPECT_EQ(platformReadKeyFile(path.c_str(), "setup", &pairs, &reason), KEY_FILE_FAILED);
    EXPECT_NE(reason.find("64 KB"), std::string::npos) << reason;
    EXPECT_TRUE(pairs.empty());

    // A FIFO with no writer would block a plain read for ever; a device
    // never ends. Both are refused at once.
    std::string fifo = folder + "/fifo.conf";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto start = std::chrono::steady_clock::now();
    for (const std::string& notAFile : {fifo, std::string("/dev/zero"), folder}) {
        SCOPED_TRACE(notAFile);
        EXPECT_EQ(platformReadKeyFile(notAFile.c_str(), "setup", &pairs, &reason), KEY_FILE_FAILED);
        EXPECT_FALSE(reason.empty());
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));

    EXPECT_EQ(platformReadKeyFile((folder + "/none.conf").c_str(), "setup", &pairs, &reason), KEY_FILE_MISSING);
}

TEST_F(KeyFileOnDisk, WritesWholeFilesInNewFolders) {
    std::string path = folder + "/a/b/settings.conf";
    std::string reason;
    ASSERT_TRUE(platformWriteKeyFile(path.c_str(), " hello", "setup", {{"x", "1"}}, &reason)) << reason;
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "# hello\n\n[setup]\nx=1\n");
    struct stat info;
    ASSERT_EQ(stat((folder + "/a").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "a new folder is the user's only";
    Pairs pairs;
    EXPECT_EQ(platformReadKeyFile(path.c_str(), "setup", &pairs, &reason), KEY_FILE_READ);
    EXPECT_TRUE(same(pairs, {{"x", "1"}})) << describe(pairs);
}

}  // namespace
