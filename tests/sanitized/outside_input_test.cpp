// Readers of outside bytes that are built with the undefined-behaviour
// checker in this program: an operation the language leaves undefined ends
// the test with the checker's report, even where the ordinary build happens
// to compute something harmless.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "platform/dialog.h"
#include "stand_ins/scripted_dialog.h"
#include "sound/music.h"
#include "support/gl_context.h"
#include "support/sound_fixtures.h"

// Tag fields left empty (lame's ID3v1 tag pads every field it was not given)
// come through as empty texts; the ones given come through whole.
TEST(OutsideInput, EmptyTagFieldsReadAsEmptyTexts) {
    struct Case { const char* what; const char* lameOptions; const char* artist; const char* title; };
    const Case cases[] = {
        {"version 1 only, no title", "-b 64 --id3v1-only --ta 'Someone' --tc 'Notes'", "Someone", ""},
        {"version 1 only, nothing", "-b 64 --id3v1-only --ty 1999", "", ""},
        {"version 2 with an empty title", "-b 64 --id3v2-only --id3v2-latin1 --tt '' --ta 'X' --tc ''", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string name = std::string("tags") + std::to_string(&c - cases);
        std::string path = makeMp3(name, 44100, 2, "synth 1 sine 440 vol 0.3", c.lameOptions);
        ASSERT_FALSE(path.empty());
        tarnMusicPlay(path.c_str(), 60.0f, 0);
        ASSERT_NE(MusicState.stream, nullptr);
        char artist[64] = "stale", title[64] = "stale", comment[64] = "stale";
        tarnMusicReadTags(artist, title, comment, sizeof artist);
        EXPECT_STREQ(artist, c.artist);
        EXPECT_STREQ(title, c.title);
        tarnMusicClose();
    }
}

// The stand-in dialog's picture reader takes the size from the BMP header;
// a height without a positive counterpart (INT32_MIN) gives no size.
TEST(OutsideInput, BmpHeaderSizes) {
    struct Case { int32_t width, height; bool sized; int expectedHeight; };
    const Case cases[] = {
        {320, 100, true, 100}, {320, -100, true, 100}, {320, INT32_MIN, false, 0},
        {320, INT32_MIN + 1, true, INT32_MAX}, {320, 0, false, 0}, {-320, 100, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        unsigned char header[54] = {'B', 'M'};
        for (int i = 0; i < 4; ++i) {
            header[18 + i] = static_cast<unsigned char>(uint32_t(c.width) >> (8 * i));
            header[22 + i] = static_cast<unsigned char>(uint32_t(c.height) >> (8 * i));
        }
        PlatformPicture* picture = scriptedLoadPicture(header, sizeof header);
        ASSERT_NE(picture, nullptr);
        int width = 0, height = 0;
        EXPECT_EQ(platformPictureSize(picture, &width, &height), c.sized);
        if (c.sized) {
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.expectedHeight);
        }
        platformFreePicture(picture);
    }
}
