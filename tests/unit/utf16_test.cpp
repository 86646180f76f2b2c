// UTF-8 to UTF-16 and back, as the Windows wide calls need it: every kind of
// letter a user folder can hold survives the round trip, and bytes that are
// not UTF-8 fail a path (or show as U+FFFD in a message) instead of naming
// another file.
#include <gtest/gtest.h>

#include <string>

#include "platform/utf16.h"

namespace {

TEST(Utf16, LettersOfEveryLengthSurviveTheRoundTrip) {
    struct Case {
        const char* utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"", u""},
        {"C:\\Users\\ann\\AppData", u"C:\\Users\\ann\\AppData"},
        {"C:\\Users\\J\xC3\xBCrgen", u"C:\\Users\\J\u00FCrgen"},                    // two bytes
        {"\xD0\x9C\xD0\xB0\xD1\x80\xD0\xB8\xD1\x8F", u"\u041C\u0430\u0440\u0438\u044F"},   // Cyrillic
        {"\xE7\x94\xA8\xE6\x88\xB7", u"\u7528\u6237"},                            // three bytes
        {"\xF0\x9F\x8E\xB5 music", u"\U0001F3B5 music"},                          // four: a surrogate pair
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},                                      // the last code point
        {"\xEF\xBF\xBD", u"\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        std::u16string wide;
        ASSERT_TRUE(platformUtf8ToUtf16(c.utf8, &wide));
        EXPECT_EQ(wide, c.utf16);
        std::string back;
        ASSERT_TRUE(platformUtf16ToUtf8(wide.data(), wide.size(), &back));
        EXPECT_EQ(back, c.utf8);
    }
}

TEST(Utf16, BytesThatAreNotUtf8FailAPathAndAreReplacedInAMessage) {
    struct Case {
        const char* bytes;
        std::u16string replaced;
    };
    const Case cases[] = {
        {"J\xFCrgen", u"J\uFFFDrgen"},                   // Latin-1, not UTF-8
        {"a\x80z", u"a\uFFFDz"},                         // a stray continuation byte
        {"cut \xE7\x94", u"cut \uFFFD\uFFFD"},           // a sequence cut by the end
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                   // an over-long '/': never a separator
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},         // a surrogate written as UTF-8
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},   // past U+10FFFF
        {"\xF8\x88\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},   // five bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::u16string wide = u"left over";
        EXPECT_FALSE(platformUtf8ToUtf16(c.bytes, &wide));
        EXPECT_TRUE(wide.empty());
        EXPECT_TRUE(platformUtf8ToUtf16(c.bytes, &wide, BAD_TEXT_REPLACED));
        EXPECT_EQ(wide, c.replaced);
    }
}

TEST(Utf16, ALoneSurrogateHasNoUtf8) {
    const std::u16string cases[] = {
        std::u16string(1, char16_t(0xD83C)) + u"x",   // a high half without its low half
        u"x" + std::u16string(1, char16_t(0xDFB5)),   // a low half alone
        std::u16string(1, char16_t(0xD83C)),          // cut by the end
    };
    for (const std::u16string& wide : cases) {
        std::string out = "left over";
        EXPECT_FALSE(platformUtf16ToUtf8(wide.data(), wide.size(), &out));
        EXPECT_TRUE(out.empty());
    }
}

}   // namespace
