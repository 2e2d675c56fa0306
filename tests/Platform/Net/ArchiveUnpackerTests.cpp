/*
 * Checks unpackZip on archives that makeZip builds in memory. Files, folders and symbolic links
 * are created under the destination. Any entry whose name or link target would reach outside it
 * makes the call throw UnpackError. Permissions are narrowed as entries are written.
 */
#include "Platform/Net/ArchiveUnpacker.hpp"
#include "Platform/Net/TempFolder.hpp"
#include "Platform/Net/ZipFixture.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace platform::net;
using testing_support::makeZip;
using testing_support::TempFolder;
using testing_support::ZipEntry;
namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(ArchiveUnpacker, UnpacksFilesLinksAndPrivateFolders) {
    TempFolder temp;
    // Mode 04777 asks for set-user-id and world write, and the final check expects the result cut
    // to 0755.
    const auto zip =
        makeZip({ZipEntry::folder("A.app/"), ZipEntry::file("A.app/Contents/MacOS/A", "#!/bin/sh\n", 04777),
                 ZipEntry::file("A.app/Contents/Info.plist", "plist"),
                 ZipEntry::link("A.app/Contents/Current", "MacOS/A")});
    unpackZip(zip, temp.path());

    const fs::path app = temp.path() / "A.app";
    EXPECT_EQ(readText(app / "Contents/Info.plist"), "plist");
    EXPECT_EQ(fs::read_symlink(app / "Contents/Current"), "MacOS/A");
    for (const auto& folder : {app, app / "Contents", app / "Contents/MacOS"}) {
        // Folders come out as 0700 whatever the archive says.
        EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << folder;
    }
    // Executable bits survive; set-id bits and group/world write do not.
    EXPECT_EQ(fs::status(app / "Contents/MacOS/A").permissions(), static_cast<fs::perms>(0755));
}

TEST(ArchiveUnpacker, RefusesEntriesThatLeaveTheDestination) {
    // The last two cases use links that point inside on their own, "." and "here/..". Climbing
    // through them, or writing a file below a link to ".", must still be refused, so names are
    // judged together with earlier links.
    const std::vector<std::pair<const char*, std::vector<ZipEntry>>> cases = {
        {"dot-dot name", {ZipEntry::file("A.app/../../evil", "x")}},
        {"leading dot-dot", {ZipEntry::file("../evil", "x")}},
        {"absolute name", {ZipEntry::file("/tmp/corvelane-evil", "x")}},
        {"absolute link", {ZipEntry::link("A.app/etc", "/etc")}},
        {"climbing link", {ZipEntry::link("A.app/up", "../../..")}},
        {"climbing through a harmless link",
         {ZipEntry::link("A.app/here", "."), ZipEntry::link("A.app/x", "here/..")}},
        {"write through a link", {ZipEntry::link("A.app/sub", "."), ZipEntry::file("A.app/sub/f", "x")}},
    };
    for (const auto& [label, entries] : cases) {
        TempFolder temp;
        const fs::path inside = temp.path() / "inside";
        fs::create_directory(inside);
        // Each case unpacks into a subfolder, so a climb of one level would land at temp / evil.
        EXPECT_THROW(unpackZip(makeZip(entries), inside), UnpackError) << label;
        EXPECT_FALSE(fs::exists(temp.path() / "evil")) << label;
    }
    // This is where the absolute-name case would have written.
    EXPECT_FALSE(fs::exists("/tmp/corvelane-evil"));
}

TEST(ArchiveUnpacker, RefusesBytesThatAreNotAZip) {
    TempFolder temp;
    EXPECT_THROW(unpackZip(Bytes{'n', 'o', 't', ' ', 'z', 'i', 'p'}, temp.path()), UnpackError);
}
