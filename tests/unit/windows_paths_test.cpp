// The Windows settings file's place: %APPDATA%\<name>\<name>.conf when the
// variable names a full folder, and nothing from one that does not (a
// relative folder would put the file wherever the program was started).
#include <gtest/gtest.h>

#include <string>

#include "platform/settings_path.h"

namespace {

TEST(WindowsPaths, SettingsFileUnderAFullAppDataFolder) {
    struct Case {
        const char* appData;
        const char* path;   // null: no path
    };
    const Case cases[] = {
        {"C:\\Users\\ann\\AppData\\Roaming", "C:\\Users\\ann\\AppData\\Roaming\\velotrine\\velotrine.conf"},
        {"C:\\Users\\ann\\AppData\\Roaming\\", "C:\\Users\\ann\\AppData\\Roaming\\velotrine\\velotrine.conf"},
        {"d:/profiles/ann", "d:/profiles/ann\\velotrine\\velotrine.conf"},
        {"C:\\", "C:\\velotrine\\velotrine.conf"},
        {"\\\\server\\profiles\\ann", "\\\\server\\profiles\\ann\\velotrine\\velotrine.conf"},
        {"C:\\Users\\J\xC3\xBCrgen\\AppData\\Roaming",
         "C:\\Users\\J\xC3\xBCrgen\\AppData\\Roaming\\velotrine\\velotrine.conf"},
        {"", nullptr},
        {"AppData\\Roaming", nullptr},   // relative
        {"C:AppData", nullptr},          // relative to the drive's current folder
        {"\\Users\\ann", nullptr},       // the current drive's root
        {"\\\\", nullptr},
        {"1:\\x", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.appData);
        char out[256] = "left over";
        bool made = platformWindowsSettingsPath(c.appData, "velotrine", out, sizeof out);
        EXPECT_EQ(made, c.path != nullptr);
        if (c.path) {
            EXPECT_STREQ(out, c.path);
        }
    }
    char none[8];
    EXPECT_FALSE(platformWindowsSettingsPath(nullptr, "velotrine", none, sizeof none));
}

TEST(WindowsPaths, APathThatWouldBeCutIsNoPath) {
    const std::string folder = "C:\\Users\\ann";
    const std::string whole = folder + "\\velotrine\\velotrine.conf";
    char out[64];
    ASSERT_LT(whole.size(), sizeof out);
    EXPECT_TRUE(platformWindowsSettingsPath(folder.c_str(), "velotrine", out, whole.size() + 1));
    EXPECT_EQ(out, whole);
    EXPECT_FALSE(platformWindowsSettingsPath(folder.c_str(), "velotrine", out, whole.size()));
}

}   // namespace
