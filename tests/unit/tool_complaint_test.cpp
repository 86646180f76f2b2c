// What a failed tool's log says of why it failed, on one line: ffmpeg names
// the cause (a full disk) on lines before its last, which alone would hide it.
#include <gtest/gtest.h>

#include <string>

#include "platform/process.h"

TEST(ToolComplaint, CarriesTheLinesThatNameTheError) {
    const struct {
        const char* log;
        const char* said;
    } cases[] = {
        {"", ""},
        {"\n\n", ""},
        {"only line\n", "only line"},
        {"no newline at the end", "no newline at the end"},
        // ffmpeg 5 on a full disk (-loglevel error), the temporary file's name shortened.
        {"av_interleaved_write_frame(): No space left on device\n"
         "[mp4 @ 0x55] Error writing trailer of file:v.part: No space left on device\n"
         "Error closing file file:v.part: No space left on device\n",
         "av_interleaved_write_frame(): No space left on device | [mp4 @ 0x55] Error writing trailer of file:v.part: "
         "No space left on device | Error closing file file:v.part: No space left on device"},
        // The cause further up, then lines that say nothing of it.
        {"[file @ 0x1] Error opening output files: Permission denied\nsome note\nConversion failed!\n",
         "[file @ 0x1] Error opening output files: Permission denied | Conversion failed!"},
        // Progress lines redrawn with carriage returns are lines too; a repeated
        // error is said once; at most three lines.
        {"frame=1\rframe=2\rError one\nError two\nError two\nError three\nlast\n", "Error two | Error three | last"},
        {"No space left on device\nConversion failed!", "No space left on device | Conversion failed!"},
    };
    for (const auto& c : cases) EXPECT_EQ(platformToolComplaint(c.log), c.said) << c.log;
}

TEST(ToolComplaint, CutsEachLine) {
    const std::string line(1000, 'x');
    EXPECT_EQ(platformToolComplaint(line + "\n"), std::string(300, 'x'));
}
