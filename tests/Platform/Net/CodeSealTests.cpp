/*
 * Checks CodeSeal. verify succeeds on a freshly written seal and fails after any change to file
 * contents, the file set, a link target, an executable bit or the seal file itself. Each change
 * case builds a fresh bundle in its own temporary folder so the cases stay independent.
 */
#include "Platform/Net/CodeSeal.hpp"
#include "Platform/Net/TempFolder.hpp"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>

using namespace platform::net;
using testing_support::TempFolder;
namespace fs = std::filesystem;

namespace {

void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Builds a bundle with an executable, plain files in separate folders and a relative link, then
// seals it, so every entry kind the change cases touch is present.
fs::path makeBundle(const fs::path& root) {
    const fs::path app = root / "A.app";
    writeText(app / "Contents/MacOS/A", "binary");
    fs::permissions(app / "Contents/MacOS/A", fs::perms::owner_exec, fs::perm_options::add);
    writeText(app / "Contents/Info.plist", "plist");
    writeText(app / "Contents/Resources/art.png", "png");
    fs::create_symlink("MacOS/A", app / "Contents/Current");
    CodeSeal::write(app);
    return app;
}

} // namespace

TEST(CodeSeal, AFreshSealVerifies) {
    TempFolder temp;
    const auto app = makeBundle(temp.path());
    EXPECT_TRUE(CodeSeal::verify(app));
    // Sealing again is stable and still verifies.
    CodeSeal::write(app);
    EXPECT_TRUE(CodeSeal::verify(app));
}

TEST(CodeSeal, AnyChangeAfterSealingBreaksIt) {
    // The damaged-seal case rewrites the seal file with a header line alone, so verify must reject
    // a seal that lists nothing.
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> changes = {
        {"changed file", [](const fs::path& app) { writeText(app / "Contents/Info.plist", "plisT"); }},
        {"added file", [](const fs::path& app) { writeText(app / "Contents/Resources/extra", ""); }},
        {"removed file", [](const fs::path& app) { fs::remove(app / "Contents/Resources/art.png"); }},
        {"retargeted link",
         [](const fs::path& app) {
             fs::remove(app / "Contents/Current");
             fs::create_symlink("Info.plist", app / "Contents/Current");
         }},
        {"lost executable bit",
         [](const fs::path& app) {
             fs::permissions(app / "Contents/MacOS/A", fs::perms::owner_exec, fs::perm_options::remove);
         }},
        {"damaged seal",
         [](const fs::path& app) { writeText(app / CodeSeal::relativePath(), "corvelane-seal 1\n"); }},
        {"no seal", [](const fs::path& app) { fs::remove(app / CodeSeal::relativePath()); }},
    };
    for (const auto& [label, change] : changes) {
        TempFolder temp;
        const auto app = makeBundle(temp.path());
        change(app);
        EXPECT_FALSE(CodeSeal::verify(app)) << label;
    }
}

TEST(CodeSeal, AMissingBundleNeitherVerifiesNorSeals) {
    TempFolder temp;
    // verify reports a missing bundle by returning false, while write reports it by throwing.
    EXPECT_FALSE(CodeSeal::verify(temp.path() / "none.app"));
    EXPECT_THROW(CodeSeal::write(temp.path() / "none.app"), SealError);
}
