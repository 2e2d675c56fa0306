/*
 * Checks how Bundle finds the app bundle around an executable, reads the identifier and executable
 * name from its Info.plist, and refuses executable names that reach outside Contents/MacOS. Each
 * test builds its layout inside a TempFolder.
 */
#include "Platform/Net/TempFolder.hpp"
#include "Platform/Runtime/Bundle.hpp"

#include <fstream>
#include <gtest/gtest.h>

using platform::runtime::Bundle;
using testing_support::TempFolder;
namespace fs = std::filesystem;

namespace {

// Builds a minimal .app whose Info.plist names `executable`, written into the XML as given; the
// executable file itself is never created.
fs::path makeApp(const fs::path& root, const std::string& executable) {
    const fs::path app = root / "Corvelane.app";
    fs::create_directories(app / "Contents/MacOS");
    std::ofstream(app / "Contents/Info.plist")
        << "<?xml "
           "version=\"1.0\"?><plist><dict><key>CFBundleIdentifier</key><string>app.ostrel.corvelane</string>"
           "<key>CFBundleExecutable</key><string>"
        << executable << "</string></dict></plist>";
    return app;
}

} // namespace

TEST(Bundle, TheExecutableInsideAnAppFindsItsBundle) {
    TempFolder temp;
    const auto app = makeApp(temp.path(), "Corvelane");
    const auto bundle = Bundle::forExecutable(app / "Contents/MacOS/Corvelane");
    EXPECT_EQ(bundle.path(), app);
    EXPECT_EQ(bundle.identifier(), "app.ostrel.corvelane");
    EXPECT_EQ(bundle.executablePath(), app / "Contents/MacOS/Corvelane");
}

TEST(Bundle, ABareExecutableIsItsOwnFolderWithoutInfo) {
    TempFolder temp;
    // Outside an .app the executable's parent folder is taken as the bundle path; nothing there
    // exists.
    const auto bundle = Bundle::forExecutable(temp.path() / "build/Corvelane");
    EXPECT_EQ(bundle.path(), temp.path() / "build");
    EXPECT_FALSE(bundle.identifier().has_value());
    EXPECT_FALSE(bundle.executablePath().has_value());
}

TEST(Bundle, AnExecutableNameThatIsAPathIsRefused) {
    TempFolder temp;
    // Each name rewrites the same Info.plist, since makeApp uses one app path; the empty name is
    // refused like the others.
    for (const char* name : {"../../evil", "..", "a/b", ""}) {
        const auto app = makeApp(temp.path(), name);
        EXPECT_FALSE(Bundle::open(app)->executablePath().has_value()) << name;
    }
    // A folder that is not there opens no bundle at all, unlike the bad names above, whose bundles
    // open but lack an executable path.
    EXPECT_FALSE(Bundle::open(temp.path() / "missing.app").has_value());
}
