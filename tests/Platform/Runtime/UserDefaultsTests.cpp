/*
 * Tests UserDefaults, which keeps named booleans in a JSON file. It checks that fileFor places the
 * file under the config folder and bundle id, and that values survive a fresh object reading the
 * same file. Wrong types and damaged text must read as absent, and a refused key must leave
 * earlier entries intact.
 */
#include "Platform/Net/TempFolder.hpp"
#include "Platform/Runtime/UserDefaults.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using platform::runtime::UserDefaults;
using testing_support::TempFolder;
namespace fs = std::filesystem;

TEST(UserDefaults, BooleansSurviveAReloadAndAbsentDiffersFromFalse) {
    TempFolder temp;
    const auto file = UserDefaults::fileFor(temp.path() / "config", "app.ostrel.corvelane");
    EXPECT_EQ(file, temp.path() / "config/app.ostrel.corvelane/defaults.json");
    {
        UserDefaults defaults(file);
        EXPECT_FALSE(defaults.boolean("OstrelAutoUpdate").has_value());
        // A stored false must read back as false, not as absent.
        EXPECT_TRUE(defaults.setBoolean("OstrelAutoUpdate", false));
        EXPECT_TRUE(defaults.setBoolean("OstrelAnnounced-1.4", true));
    }
    UserDefaults reloaded(file);
    EXPECT_EQ(reloaded.boolean("OstrelAutoUpdate"), false);
    EXPECT_EQ(reloaded.boolean("OstrelAnnounced-1.4"), true);
    EXPECT_FALSE(reloaded.boolean("OstrelAnnounced-1.5").has_value());
    struct stat info {};
    ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
    // The folder holding the file is created with mode 0700.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(UserDefaults, WrongTypesAndDamagedFilesReadAsAbsent) {
    TempFolder temp;
    const fs::path file = temp.path() / "defaults.json";
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"number", R"({"OstrelAutoUpdate": 1})"},  {"text", R"({"OstrelAutoUpdate": "true"})"},
        {"null", R"({"OstrelAutoUpdate": null})"}, {"not an object", R"([true])"},
        {"damaged", R"({"OstrelAutoUpdate": tr)"},
    };
    for (const auto& [label, text] : cases) {
        // trunc rewrites the file fully for each case, so no earlier text remains.
        std::ofstream(file, std::ios::trunc) << text;
        EXPECT_FALSE(UserDefaults(file).boolean("OstrelAutoUpdate").has_value()) << label;
    }
    // A damaged file gives way to the next write.
    UserDefaults defaults(file);
    // setBoolean succeeds over damaged text, and a new reader sees the value.
    EXPECT_TRUE(defaults.setBoolean("OstrelAutoUpdate", true));
    EXPECT_EQ(UserDefaults(file).boolean("OstrelAutoUpdate"), true);
}

TEST(UserDefaults, AKeyThatIsNotUtf8IsRefusedAndKeepsTheFile) {
    TempFolder temp;
    const fs::path file = temp.path() / "defaults.json";
    UserDefaults defaults(file);
    ASSERT_TRUE(defaults.setBoolean("kept", true));
    // This key is not valid UTF-8, so setBoolean returns false; the later write shows the object
    // still works.
    EXPECT_FALSE(defaults.setBoolean("OstrelAnnounced-\xFF", true));
    EXPECT_TRUE(defaults.setBoolean("later", true));
    UserDefaults reloaded(file);
    EXPECT_EQ(reloaded.boolean("kept"), true);
    EXPECT_EQ(reloaded.boolean("later"), true);
}
