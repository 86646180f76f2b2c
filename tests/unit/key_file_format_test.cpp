// The key-file format, in memory: what a line means (the same as GLib's
// GKeyFile, which wrote the settings of earlier builds), hostile text (NUL
// bytes, bad escapes, no final newline, long lines), the layout written and
// a round trip of values that need escapes. No file is made, so the same
// cases run on every system (also built for Windows, tests/windows/).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_file.h"
#include "support/key_pairs.h"

namespace {

TEST(KeyFile, ReadsLinesAsGLibDoes) {
    const std::string longValue(100000, 'v');
    struct Case {
        const char* name;
        std::string text;
        bool parsed;
        Pairs pairs;   // of [setup], in file order
    } const cases[] = {
        {"empty", "", true, {}},
        {"plain", "[setup]\nmode=800x600\nloop=true\n", true, {{"mode", "800x600"}, {"loop", "true"}}},
        {"no final newline", "[setup]\nloop=true", true, {{"loop", "true"}}},
        {"CRLF lines", "[setup]\r\nloop=true\r\n", true, {{"loop", "true"}}},
        {"space around the =", "  [setup]  \n  loop \t=  true  \n", true, {{"loop", "true  "}}},
        {"a vertical tab is text", "[setup]\nx= \t\v a\nk\v=1\n", true, {{"x", "\v a"}, {"k\v", "1"}}},
        {"CRs inside a line are text", "[setup]\nx=a\rb\r\r\n", true, {{"x", "a\rb\r"}}},
        {"comments and blanks", "# c\n\n[setup]\n  # loop=false\n\nloop=true\n", true, {{"loop", "true"}}},
        {"other groups skipped", "[a]\nx=1\n[setup]\ny=2\n[b]\nz=3\n", true, {{"y", "2"}}},
        {"a group twice", "[setup]\nx=1\n[b]\nq=0\n[setup]\ny=2\n", true, {{"x", "1"}, {"y", "2"}}},
        {"a key twice, in order", "[setup]\nx=1\nx=2\n", true, {{"x", "1"}, {"x", "2"}}},
        {"empty value", "[setup]\nx=\n", true, {{"x", ""}}},
        {"= in the value", "[setup]\nx=a=b\n", true, {{"x", "a=b"}}},
        {"locale key", "[setup]\nname[de_DE.UTF-8@euro]=Käse\n", true, {{"name[de_DE.UTF-8@euro]", "Käse"}}},
        {"escapes", "[setup]\nx=\\sa\\tb\\nc\\rd\\\\e\n", true, {{"x", " a\tb\nc\rd\\e"}}},
        {"bad escape: the value is absent", "[setup]\nx=\\q\ny=1\n", true, {{"y", "1"}}},
        {"escape at the end: absent", "[setup]\nx=abc\\\ny=1\n", true, {{"y", "1"}}},
        {"not UTF-8: absent", "[setup]\nx=\xff\xfe\ny=\xc3\xa4\nz=\xed\xa0\x80\n", true, {{"y", "\xc3\xa4"}}},
        {"a long line", "[setup]\nx=" + longValue + "\n", true, {{"x", longValue}}},
        {"key before a group", "x=1\n[setup]\n", false, {}},
        {"a line that is nothing", "[setup]\nloop\n", false, {}},
        {"an empty key", "[setup]\n=1\n", false, {}},
        {"a bracket in a key", "[setup]\na]b=1\n", false, {}},
        {"a bad locale", "[setup]\nname[d e]=1\n", false, {}},
        {"cut in the header", "[set", false, {}},
        {"text after the header", "[setup] x\n", false, {}},
        {"a vertical tab after the header", "[setup]\v\n", false, {}},
        {"a vertical tab before the header", "\v[setup]\n", false, {}},
        {"a byte order mark", "\xef\xbb\xbf[setup]\n", false, {}},
        {"an empty group name", "[]\n", false, {}},
        {"a control character in a group name", "[se\x01tup]\n", false, {}},
        {"a NUL byte", std::string("[setup]\nx=1\0\n", 13), false, {}},
        {"binary", std::string("\x00\xff\xfe\x01[setup\n\x80\x81", 13), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pairs pairs{{"stale", "entry"}};
        std::string reason;
        bool parsed = platformParseKeyFile(c.text.data(), c.text.size(), "setup", &pairs, &reason);
        EXPECT_EQ(parsed, c.parsed) << reason;
        if (parsed) {
            EXPECT_TRUE(same(pairs, c.pairs)) << describe(pairs);
        } else {
            EXPECT_TRUE(pairs.empty());
            EXPECT_FALSE(reason.empty());
            EXPECT_EQ(reason.find('\n'), std::string::npos) << "one line: " << reason;
        }
    }
}

// The layout GLib gave the files of earlier builds, byte for byte, so that a
// file written now looks the same to anyone who reads or compares it.
TEST(KeyFile, WritesTheLayoutGLibWrote) {
    Pairs pairs{{"mode", "1920x1080@60"}, {"aspect", "16:9"}, {"x", " lead\\back\nnl\ttab\rcr trail "}};
    std::string text, reason;
    ASSERT_TRUE(platformFormatKeyFile(" First line.\n Second line.", "setup", pairs, &text, &reason)) << reason;
    EXPECT_EQ(text,
              "# First line.\n# Second line.\n\n[setup]\nmode=1920x1080@60\naspect=16:9\n"
              "x=\\slead\\\\back\\nnl\ttab\\rcr trail \n");
    Pairs again;
    ASSERT_TRUE(platformParseKeyFile(text.data(), text.size(), "setup", &again, &reason)) << reason;
    EXPECT_TRUE(same(again, pairs)) << describe(again);

    for (const char* key : {"", "a=b", "a[b", " a", "a ", "a\rb"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(platformFormatKeyFile(nullptr, "setup", {{key, "1"}}, &text, &reason));
    }
}

// Values that need every escape survive a write and a read.
TEST(KeyFile, ValuesRoundTrip) {
    const char* const values[] = {"", " ", "  two", "\t\tx", "a\\", "\\\\", "\n", "end\r", "mid dle", "tail\t ",
                                  "\xc3\xa4\xe2\x82\xac\xf0\x9f\x8e\xb5"};
    Pairs pairs;
    for (const char* value : values) pairs.push_back({"k" + std::to_string(pairs.size()), value});
    std::string text, reason;
    ASSERT_TRUE(platformFormatKeyFile(nullptr, "setup", pairs, &text, &reason));
    Pairs again;
    ASSERT_TRUE(platformParseKeyFile(text.data(), text.size(), "setup", &again, &reason)) << reason;
    EXPECT_TRUE(same(again, pairs)) << describe(again) << "from:\n" << text;
}

}  // namespace
