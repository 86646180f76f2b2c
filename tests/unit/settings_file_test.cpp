// The remembered set-up choices: where the file lives, a round trip, what
// broken, missing, unreadable and unwritable files do (never stop the
// program), that a failed write leaves the old file whole, and how the
// remembered choices and the command line make the start-up's request.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/setup/command_line.h"
#include "app/setup/settings_file.h"
#include "app/startup.h"
#include "support/gl_context.h"

namespace {

// Gives each test a new folder under /tmp and points path two levels below it. Nothing exists at
// path until a test saves or writes there, so tests cannot see one another's files and the making
// of missing folders is exercised too.
class SettingsFile : public ::testing::Test {
public:
    std::string folder;
    std::string path;
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // array; a pointer to a string literal would not do.
        char pattern[] = "/tmp/velotrine-settings.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        path = folder + "/velotrine/velotrine.conf";
    }
    void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }

    // Makes the parent folders first, because an ofstream does not create them. The stream is a
    // temporary, closed at the end of its statement, so the bytes are in the file before the
    // caller's next step reads it.
    void write(const std::string& file, const std::string& text) {
        std::system(("mkdir -p \"$(dirname '" + file + "')\"").c_str());
        std::ofstream(file, std::ios::binary) << text;
    }
    // A file that cannot be opened gives an empty string, so a missing file shows up as a failed
    // comparison in the caller.
    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Names beginning with a dot are left out, which drops "." and ".." and any hidden file. A
    // folder that cannot be opened gives an empty list. readdir promises no order, so a comparison
    // against more than one name would have to sort first.
    static std::vector<std::string> entries(const std::string& dir) {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.') names.push_back(e->d_name);
            closedir(d);
        }
        return names;
    }
};

TEST_F(SettingsFile, PathFollowsTheBaseDirectoryRules) {
    char out[4096];
    {
        // The inner block ends this override before the loop below sets its own values for the
        // same variable.
        ScopedEnv config("XDG_CONFIG_HOME", "/somewhere/config");
        ASSERT_TRUE(tarnSettingsPath("velotrine", out, sizeof out));
        EXPECT_STREQ(out, "/somewhere/config/velotrine/velotrine.conf");
    }
    ScopedEnv home("HOME", "/home/viewer");
    // Unset, empty and relative values must each fall back to .config under HOME. The cast is
    // needed because a braced list in a range for must deduce one element type, and a bare nullptr
    // would clash with the strings.
    for (const char* unusable : {(const char*)nullptr, "", "relative/config"}) {
        ScopedEnv config("XDG_CONFIG_HOME", unusable);
        ASSERT_TRUE(tarnSettingsPath("velotrine", out, sizeof out));
        EXPECT_STREQ(out, "/home/viewer/.config/velotrine/velotrine.conf") << (unusable ? unusable : "unset");
    }
    ScopedEnv config("XDG_CONFIG_HOME", "/somewhere/config");
    // The full path has 42 characters and needs 43 bytes with its terminator, so 20 bytes cannot
    // hold it and the call must return false.
    char small[20];
    EXPECT_FALSE(tarnSettingsPath("velotrine", small, sizeof small)) << "a path cut to fit is no path";
}

TEST_F(SettingsFile, RoundTripInAPlainKeyFile) {
    SetupChoices saved;
    saved.width = 1920;
    saved.height = 1080;
    saved.refreshRate = 60;
    saved.aspectIndex = 1;
    saved.fullscreen = 0;
    saved.loop = 1;
    saved.antiAlias = 1;
    ASSERT_TRUE(tarnSaveSettings(path.c_str(), saved));   // the folders are made on the way

    std::string text = read(path);
    // The leading and trailing newlines in the patterns make them match whole lines, so a key with
    // extra text before or after it would not pass. Index 1 is written as the text 16:10, and the
    // refresh rate follows the @ of the mode.
    for (const char* line : {"[setup]\n", "\nmode=1920x1080@60\n", "\naspect=16:10\n", "\nfullscreen=false\n",
                             "\nloop=true\n", "\nantialias=true\n"})
        EXPECT_NE(text.find(line), std::string::npos) << "no " << line << " in:\n" << text;
    EXPECT_EQ(text[0], '#') << "the file says what it is";

    SetupChoices loaded;
    // The result is a bit mask of the choices found in the file. All five keys were written, so
    // all five bits must come back; a caller uses the mask to tell a value that was read from a
    // default.
    int given = tarnLoadSettings(path.c_str(), &loaded);
    EXPECT_EQ(given, CHOICE_MODE | CHOICE_ASPECT | CHOICE_FULLSCREEN | CHOICE_LOOP | CHOICE_ANTIALIAS);
    EXPECT_EQ(loaded.width, 1920);
    EXPECT_EQ(loaded.height, 1080);
    EXPECT_EQ(loaded.refreshRate, 60);
    EXPECT_EQ(loaded.aspectIndex, 1);
    EXPECT_EQ(loaded.fullscreen, 0);
    EXPECT_EQ(loaded.loop, 1);
    EXPECT_EQ(loaded.antiAlias, 1);

    // Saved again with other values: replaced, not appended to.
    SetupChoices other;
    // The fields left alone hold the defaults: rate 0, aspect 0, full screen 1. They differ from
    // the 60, 1 and 0 saved before, so the checks below would catch any old value that survived
    // the second save.
    other.width = 800;
    other.height = 600;
    ASSERT_TRUE(tarnSaveSettings(path.c_str(), other));
    SetupChoices again;
    tarnLoadSettings(path.c_str(), &again);
    EXPECT_EQ(again.width, 800);
    EXPECT_EQ(again.refreshRate, 0);
    EXPECT_EQ(again.aspectIndex, 0);
    EXPECT_EQ(again.fullscreen, 1);
    EXPECT_EQ(read(path).find("1920"), std::string::npos);
    EXPECT_EQ(entries(folder + "/velotrine"), std::vector<std::string>{"velotrine.conf"}) << "temporary files left";
}

TEST_F(SettingsFile, BrokenOrMissingFilesGiveTheDefaults) {
    // The note appears in the rows whose text cannot be parsed as a key file at all, while a bad
    // value or an unknown key is passed over in silence. The binary row gives its length, 13,
    // because its first byte is zero and a plain C string would end there.
    struct Case {
        const char* name;
        std::string text;
        int given;          // what was read
        bool note;          // one line on standard error
    } const cases[] = {
        {"empty", "", 0, false},
        {"binary", std::string("\x00\xff\xfe\x01[setup\n\x80\x81", 13), 0, true},
        {"no group", "mode=800x600\nloop=true\n", 0, true},
        {"cut off", "[setup]\nmode=800x", 0, false},   // a value that cannot be read is skipped
        {"cut in the header", "[set", 0, true},
        {"other group", "[other]\nloop=true\n", 0, false},
        {"bad values", "[setup]\nmode=huge\naspect=21:9\nfullscreen=maybe\nloop=true\nantialias=2\n", CHOICE_LOOP,
         false},
        {"unknown keys", "[setup]\ncolour=blue\naspect=16:9\n", CHOICE_ASPECT, false},
        {"not UTF-8", "[setup]\nmode=\xff\xfe\naspect=16:10\n", CHOICE_ASPECT, false},
        {"comments and blanks", "# hello\n\n[setup]\n# loop=true\nloop = false\n", CHOICE_LOOP, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(path, c.text);
        // Starts from the defaults in each round, so a field the loader did not read can be
        // compared with a second default object further down.
        SetupChoices choices;
        testing::internal::CaptureStderr();
        int given = tarnLoadSettings(path.c_str(), &choices);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(given, c.given);
        if (c.note) {
            // rfind with position 0 can match only at the start, which makes this a prefix test.
            // The reason after the colon is left open.
            EXPECT_EQ(err.rfind("TARN: ignoring the remembered choices in " + path + ": ", 0), 0u) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        } else {
            EXPECT_EQ(err, "");
        }
        SetupChoices defaults;
        EXPECT_EQ(choices.width, defaults.width);
        EXPECT_EQ(choices.fullscreen, defaults.fullscreen);
        EXPECT_EQ(choices.antiAlias, defaults.antiAlias);
        // Aspect and loop are the two choices that some row does read, so they are compared with
        // the defaults only when their bit is clear. A new row that reads another key needs the
        // same guard for that field.
        if (!(c.given & CHOICE_ASPECT)) {
            EXPECT_EQ(choices.aspectIndex, defaults.aspectIndex);
        }
        if (!(c.given & CHOICE_LOOP)) {
            EXPECT_EQ(choices.loop, defaults.loop);
        }
    }
    // What was read is kept: "bad values" held loop=true, "unknown keys" 16:9.
    write(path, "[setup]\nloop=true\naspect=16:9\n");
    SetupChoices choices;
    tarnLoadSettings(path.c_str(), &choices);
    EXPECT_EQ(choices.loop, 1);
    EXPECT_EQ(choices.aspectIndex, 2);

    // Missing: silently the defaults. Unreadable (a folder in its place): a note.
    std::string missing = folder + "/nothing/velotrine.conf";
    testing::internal::CaptureStderr();
    EXPECT_EQ(tarnLoadSettings(missing.c_str(), &choices), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    std::string aFolder = folder + "/folder.conf";
    mkdir(aFolder.c_str(), 0755);
    testing::internal::CaptureStderr();
    EXPECT_EQ(tarnLoadSettings(aFolder.c_str(), &choices), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ignoring the remembered choices"), std::string::npos);
}

// Unknown keys (a later version's, or a hand edit's) never push the known
// ones out, however many come first.
TEST_F(SettingsFile, EveryKeyCounts) {
    for (int unknown : {16, 17, 1000}) {
        SCOPED_TRACE(unknown);
        std::string text = "[setup]\n";
        for (int i = 0; i < unknown; i++) text += "other" + std::to_string(i) + "=x\n";
        text += "aspect=16:9\nloop=true\n";
        write(path, text);
        SetupChoices choices;
        EXPECT_EQ(tarnLoadSettings(path.c_str(), &choices), CHOICE_ASPECT | CHOICE_LOOP);
        EXPECT_EQ(choices.aspectIndex, 2);
        EXPECT_EQ(choices.loop, 1);
    }
}

// A file too large for settings is refused unread, in one line, and the
// defaults hold; one at the limit is read.
TEST_F(SettingsFile, AFileOver64KBIsRefused) {
    std::string head = "[setup]\nloop=true\n# ";
    std::string tail = "\naspect=16:9\n";
    std::string atLimit = head + std::string(64 * 1024 - head.size() - tail.size(), 'x') + tail;
    write(path, atLimit);
    SetupChoices choices;
    EXPECT_EQ(tarnLoadSettings(path.c_str(), &choices), CHOICE_LOOP | CHOICE_ASPECT);

    for (std::size_t size : {std::size_t(64 * 1024 + 1), std::size_t(20) << 20}) {
        SCOPED_TRACE(size);
        write(path, head + std::string(size - head.size() - tail.size(), 'x') + tail);
        SetupChoices defaults, loaded;
        testing::internal::CaptureStderr();
        EXPECT_EQ(tarnLoadSettings(path.c_str(), &loaded), 0);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.rfind("TARN: ignoring the remembered choices in " + path + ": ", 0), 0u) << err;
        EXPECT_NE(err.find("64 KB"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(loaded.loop, defaults.loop);
        EXPECT_EQ(loaded.aspectIndex, defaults.aspectIndex);
    }
}

// A configuration folder whose path does not fit: said once, not silently
// dropped.
TEST_F(SettingsFile, APathTooLongIsSaid) {
    std::string longFolder = "/" + std::string(5000, 'c');
    char out[4096];
    for (const char* variable : {"XDG_CONFIG_HOME", "HOME"}) {
        SCOPED_TRACE(variable);
        ScopedEnv config("XDG_CONFIG_HOME", std::strcmp(variable, "HOME") == 0 ? nullptr : longFolder.c_str());
        ScopedEnv home("HOME", longFolder.c_str());
        testing::internal::CaptureStderr();
        EXPECT_FALSE(tarnSettingsPath("velotrine", out, sizeof out));
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.rfind("TARN: the choices are not remembered: ", 0), 0u) << err;
        EXPECT_NE(err.find(variable), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

// The file the earlier builds wrote (through GLib), byte for byte.
TEST_F(SettingsFile, TheFileReadsAsItAlwaysHas) {
    const std::string written =
        "# The set-up choices of the last run that started; the set-up dialog begins with them.\n"
        "# mode=WIDTHxHEIGHT@RATE, aspect=4:3|16:10|16:9, the rest true or false.\n"
        "\n"
        "[setup]\n"
        "mode=1920x1080@60\n"
        "aspect=16:9\n"
        "fullscreen=true\n"
        "loop=true\n"
        "antialias=false\n";
    SetupChoices choices;
    choices.width = 1920;
    choices.height = 1080;
    choices.refreshRate = 60;
    choices.aspectIndex = 2;
    choices.fullscreen = 1;
    choices.loop = 1;
    choices.antiAlias = 0;
    ASSERT_TRUE(tarnSaveSettings(path.c_str(), choices));
    EXPECT_EQ(read(path), written);
    write(path, written);
    SetupChoices loaded;
    EXPECT_EQ(tarnLoadSettings(path.c_str(), &loaded), CHOICE_MODE | CHOICE_ASPECT | CHOICE_FULLSCREEN | CHOICE_LOOP |
                                                             CHOICE_ANTIALIAS);
    EXPECT_EQ(loaded.width, 1920);
    EXPECT_EQ(loaded.aspectIndex, 2);
}

TEST_F(SettingsFile, UnwritablePlacesAreANoteNotAStop) {
    // A file where a folder should be: the folder cannot be made (this
    // holds for every user, the superuser included).
    write(folder + "/blocker", "x");
    mkdir((folder + "/folder.conf").c_str(), 0755);
    // Three ways to fail: a folder would have to be made beneath a regular file, the parent itself
    // is a regular file, and the target name is already taken by a folder.
    for (const std::string& target : {folder + "/blocker/velotrine/velotrine.conf", folder + "/blocker/x.conf",
                                      folder + "/folder.conf"}) {
        SCOPED_TRACE(target);
        SetupChoices choices;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(tarnSaveSettings(target.c_str(), choices));
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.rfind("TARN: the choices could not be remembered in " + target + ": ", 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    // The file in the way must survive; saving may not clear it to make room for a folder.
    EXPECT_EQ(read(folder + "/blocker"), "x");
}

// A write that fails half-way (here: the file size limit, as a full disk
// would) must leave the old file as it was and no temporary file behind.
TEST_F(SettingsFile, AFailedWriteLeavesTheOldFileWhole) {
    SetupChoices old;
    old.width = 1280;
    old.height = 720;
    old.loop = 1;
    ASSERT_TRUE(tarnSaveSettings(path.c_str(), old));
    std::string before = read(path);
    // The child below may write 24 bytes per file. Proving that a saved file is longer than 40
    // makes sure the limit really cuts the write.
    ASSERT_GT(before.size(), 40u);

    // The size limit belongs to a process, and an ordinary user cannot raise a lowered hard limit
    // again. A child therefore takes it, and the test process can go on writing files.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);   // a write past the limit fails instead of killing
        rlimit limit{24, 24};
        setrlimit(RLIMIT_FSIZE, &limit);
        SetupChoices changed;
        changed.width = 1920;
        changed.height = 1200;
        changed.aspectIndex = 2;
        // _exit skips the exit handlers and the flushing of buffers copied from the parent, which
        // could otherwise print test output twice. Code 3 means the save claimed success, 0 that
        // it reported the failure.
        _exit(tarnSaveSettings(path.c_str(), changed) ? 3 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal stops the test here, since its exit code would mean nothing.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the cut write was reported as done";
    EXPECT_EQ(read(path), before);
    EXPECT_EQ(entries(folder + "/velotrine"), std::vector<std::string>{"velotrine.conf"});
}

TEST_F(SettingsFile, RememberedChoicesUnderTheCommandLineMakeTheRequest) {
    SetupChoices remembered;
    remembered.width = 1280;
    remembered.height = 720;
    remembered.aspectIndex = 1;
    remembered.fullscreen = 0;
    ASSERT_TRUE(tarnSaveSettings(path.c_str(), remembered));

    // With nothing given on the line the dialog is wanted, and it starts from the remembered
    // choices.
    CommandLine none;
    StartUpRequest request = tarnStartUpRequest(none, path.c_str());
    EXPECT_TRUE(request.dialog);
    EXPECT_EQ(request.choices.width, 1280);
    EXPECT_EQ(request.choices.aspectIndex, 1);
    EXPECT_EQ(request.choices.fullscreen, 0);
    EXPECT_STREQ(request.settingsPath, path.c_str());

    // The given mask decides which fields of the line count. Loop and aspect replace the
    // remembered values, while width 1280 and full screen 0 still come from the file. Giving
    // choices also turns the dialog off.
    CommandLine line;
    line.choices.loop = 1;
    line.choices.aspectIndex = 2;
    line.given = CHOICE_LOOP | CHOICE_ASPECT;
    request = tarnStartUpRequest(line, path.c_str());
    EXPECT_FALSE(request.dialog);
    EXPECT_FALSE(request.modeRequired) << "a remembered mode that is gone is no error";
    EXPECT_EQ(request.choices.width, 1280);
    EXPECT_EQ(request.choices.fullscreen, 0);
    EXPECT_EQ(request.choices.loop, 1);
    EXPECT_EQ(request.choices.aspectIndex, 2);

    // Without a file (capture mode passes none): the defaults under the line.
    request = tarnStartUpRequest(line, nullptr);
    EXPECT_EQ(request.choices.width, 0);
    EXPECT_EQ(request.choices.fullscreen, 1);
    EXPECT_EQ(request.choices.loop, 1);
    EXPECT_EQ(request.settingsPath, nullptr);

    // A mode named on the line becomes a requirement, unlike a remembered one. Setting dialog
    // brings the dialog back although choices were given.
    line.given |= CHOICE_MODE;
    line.dialog = true;
    request = tarnStartUpRequest(line, path.c_str());
    EXPECT_TRUE(request.dialog);
    EXPECT_TRUE(request.modeRequired);
}

}  // namespace
