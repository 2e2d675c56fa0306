/*
 * Checks the built app bundles and the seal tool. The first test opens each path in the
 * colon-separated CORVELANE_APP_BUNDLES list. It checks Info.plist keys, the executable and
 * shortcuts helper, the bundled fonts with their licences, and the bundle's seal. The second test
 * runs the seal tool as a child process on a scratch bundle and checks its exit status after each
 * step.
 */
#include "Platform/Net/CodeSeal.hpp"
#include "Platform/Net/TempFolder.hpp"
#include "Platform/Runtime/Bundle.hpp"
#include "Platform/Runtime/Process.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using platform::runtime::Bundle;
namespace fs = std::filesystem;

namespace {

// getline splits on ':', so "x.app:y.app" gives two paths; an empty list gives none.
std::vector<fs::path> builtBundles() {
    std::vector<fs::path> out;
    std::stringstream list(CORVELANE_APP_BUNDLES);
    for (std::string item; std::getline(list, item, ':');) {
        out.emplace_back(item);
    }
    return out;
}

} // namespace

TEST(AppBundle, EveryBuiltBundleIsSealedAndNamesNoUpdateFeed) {
    const auto bundles = builtBundles();
    // Without this, an empty list would let the loop pass without checking anything.
    ASSERT_FALSE(bundles.empty());
    for (const auto& path : bundles) {
        const auto bundle = Bundle::open(path);
        ASSERT_TRUE(bundle.has_value()) << path;
        const auto& info = bundle->info();
        EXPECT_FALSE(info.contains("OstrelUpdateFeedURL")) << path;
        EXPECT_EQ(bundle->identifier(), "app.ostrel.corvelane") << path;
        EXPECT_EQ(info.string("CFBundleName"), "Corvelane") << path;
        EXPECT_EQ(info.string("CFBundleShortVersionString"), CORVELANE_PROJECT_VERSION) << path;
        EXPECT_EQ(bundle->executablePath(), path / "Contents/MacOS/Corvelane") << path;
        EXPECT_TRUE(fs::is_directory(path / "Contents/Resources")) << path;
        // The app runs its shortcuts stand-in from beside its own executable.
        const auto shortcuts = fs::status(path / "Contents/MacOS/corvelane-shortcuts");
        EXPECT_TRUE(fs::is_regular_file(shortcuts)) << path;
        // Only the owner's execute bit is required; group and other bits are not checked.
        EXPECT_NE(shortcuts.permissions() & fs::perms::owner_exec, fs::perms::none) << path;
        // The view kit's fonts travel with the app, each with its licence.
        for (const char* font : {"Inter-roman.var.ttf", "MonaSans-Latin.ttf", "JetBrainsMono-SemiBold.ttf",
                                 "MaterialSymbolsRounded.ttf", "Inter-LICENSE.txt", "MonaSans-LICENSE.txt",
                                 "JetBrainsMono-LICENSE.txt", "MaterialSymbolsRounded-LICENSE.txt"}) {
            EXPECT_TRUE(fs::is_regular_file(path / "Contents/Resources/Fonts" / font)) << path << " " << font;
        }
        // The seal is the SHA-256 manifest the seal tool writes, so this fails if any sealed file
        // changed after sealing.
        EXPECT_TRUE(platform::net::CodeSeal::verify(path)) << path;
    }
}

TEST(SealTool, WritesAndVerifiesASeal) {
    testing_support::TempFolder temp;
    const fs::path app = temp.path() / "A.app";
    fs::create_directories(app / "Contents/MacOS");
    // The temporary stream is closed at the end of the statement, so the byte is on disk before
    // the tool runs.
    std::ofstream(app / "Contents/MacOS/A") << "a";
    const auto run = [](std::vector<std::string> arguments) {
        return platform::runtime::runProcess(CORVELANE_SEAL_TOOL, arguments).exitStatus;
    };
    // Traced statuses: verify gives 1 with no seal yet, write gives 0, verify then gives 0, and
    // the appended "b" makes verify 1 again. An unknown command gives the usage status 2, and
    // write on a bundle that does not exist gives 1.
    EXPECT_EQ(run({"verify", app.string()}), 1);
    EXPECT_EQ(run({"write", app.string()}), 0);
    EXPECT_EQ(run({"verify", app.string()}), 0);
    std::ofstream(app / "Contents/MacOS/A", std::ios::app) << "b";
    EXPECT_EQ(run({"verify", app.string()}), 1);
    EXPECT_EQ(run({"bogus", app.string()}), 2);
    EXPECT_EQ(run({"write", (temp.path() / "missing.app").string()}), 1);
}
