/*
 * Tests preparePrivateFolder, checkPrivateFolder and closePrivateFolder against a table of things
 * that may already lie at base/bundleId. Each case builds a fresh 0700 base in a temporary folder,
 * arranges the spot, and snapshots it with lstat and stat. It then expects one of two outcomes.
 * Either the folder comes back as a real 0700 directory that passes the check and survives a
 * second prepare, or a PrivateFolderError is thrown whose message holds a given piece, and the
 * snapshot and base mode are unchanged. Separate tests cover making a missing base, refusing names
 * that are not plain, and showing that the check alone repairs nothing.
 */
#include "Platform/Runtime/PrivateFolder.hpp"
#include "Support/TempDir.hpp"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace platform::runtime;
namespace fs = std::filesystem;

namespace {

const std::string bundleId = "app.ostrel.corvelane";
// The owner that chown gives folders in the root-only cases, so the folder belongs to someone
// other than the caller.
constexpr uid_t nobody = 65534;

// What lies at `path` (the link itself, not what it leads to), and what it leads to.
struct Seen {
    // The full st_mode from lstat, so the type bits tell a link from a folder as well as giving
    // the permission bits.
    mode_t mode = 0;
    uid_t owner = 0;
    // Stays zero when stat fails, as for a dangling link, so two snapshots of the same dangling
    // link still compare equal.
    mode_t modeBehind = 0;
    // The defaulted equality lets EXPECT_EQ compare the optional snapshots taken before and after
    // a refusal.
    bool operator==(const Seen&) const = default;
};

// Gives nullopt when nothing lies at the path, so a missing folder compares equal as long as it
// stays missing.
std::optional<Seen> seen(const fs::path& path) {
    struct stat there {};
    if (lstat(path.c_str(), &there) != 0) {
        return std::nullopt;
    }
    Seen result{there.st_mode, there.st_uid, 0};
    struct stat behind {};
    if (stat(path.c_str(), &behind) == 0) {
        result.modeBehind = behind.st_mode;
    }
    return result;
}

mode_t modeOf(const fs::path& path) {
    struct stat there {};
    // Keeps only permission, setuid, setgid and sticky bits, and gives 0 when stat fails, so a
    // missing path never matches an expected mode such as 0700.
    return stat(path.c_str(), &there) == 0 ? there.st_mode & 07777 : 0;
}

// A folder of this user's at `path` with `mode`, whatever the umask.
void folderWithMode(const fs::path& path, mode_t mode) {
    // An existing directory is kept, and chmod then sets the exact bits that mkdir's umask-reduced
    // mode may not have.
    fs::create_directory(path);
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

} // namespace

TEST(PrivateFolder, UsesTheUsersOwnFolderClosedToOthersAndRefusesWhatCannotBeMadeSafe) {
    struct Case {
        const char* what;
        // Arranges the base folder and what lies at base/name before the call.
        std::function<void(const fs::path& base, const fs::path& folder)> arrange;
        // A piece of the refusal's message; absent when the folder is used.
        std::optional<std::string> refusal;
        // Set for cases that chown to another user; without root these are skipped rather than
        // failed.
        bool rootOnly = false;
    };
    const std::vector<Case> cases = {
        {"missing", [](const fs::path&, const fs::path&) {}, std::nullopt},
        {"private already", [](const fs::path&, const fs::path& folder) { folderWithMode(folder, 0700); },
         std::nullopt},
        {"open to others (umask 022)",
         [](const fs::path&, const fs::path& folder) { folderWithMode(folder, 0755); }, std::nullopt},
        {"writable by all, with a file in it",
         [](const fs::path&, const fs::path& folder) {
             folderWithMode(folder, 0777);
             // Puts a file in the folder before the call, so prepare has to cope with a folder
             // that is not empty.
             std::ofstream(folder / "instance.lock") << "";
         },
         std::nullopt},
        {"entered by others", [](const fs::path&, const fs::path& folder) { folderWithMode(folder, 0711); },
         std::nullopt},
        {"a file", [](const fs::path&, const fs::path& folder) { std::ofstream(folder) << "x"; },
         " is not a folder"},
        {"a symlink to a folder open to others",
         [](const fs::path& base, const fs::path& folder) {
             folderWithMode(base / "elsewhere", 0755);
             // The folder at the spot is a link; seen records elsewhere's mode through stat, so
             // any change made through the link would show in the comparison.
             fs::create_directory_symlink(base / "elsewhere", folder);
         },
         " is a symbolic link, not a folder"},
        {"a symlink to a private folder",
         [](const fs::path& base, const fs::path& folder) {
             folderWithMode(base / "elsewhere", 0700);
             fs::create_directory_symlink(base / "elsewhere", folder);
         },
         " is a symbolic link, not a folder"},
        {"a dangling symlink",
         [](const fs::path& base, const fs::path& folder) { fs::create_symlink(base / "nothing", folder); },
         " is a symbolic link, not a folder"},
        {"another user's, open to others",
         [](const fs::path&, const fs::path& folder) {
             folderWithMode(folder, 0755);
             ASSERT_EQ(chown(folder.c_str(), nobody, nobody), 0);
         },
         " belongs to another user", true},
        {"another user's, private",
         [](const fs::path&, const fs::path& folder) {
             folderWithMode(folder, 0700);
             ASSERT_EQ(chown(folder.c_str(), nobody, nobody), 0);
         },
         " belongs to another user", true},
        {"in a base open to others",
         [](const fs::path& base, const fs::path& folder) {
             folderWithMode(folder, 0700);
             // The folder itself is private, but 0711 lets others pass through the base, so the
             // refusal concerns the base.
             ASSERT_EQ(chmod(base.c_str(), 0711), 0);
         },
         " is open to other users"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.rootOnly && geteuid() != 0) {
            continue; // only root can give a folder to another user
        }
        corvelane::testkit::TempDir temp;
        const auto base = temp / "runtime";
        folderWithMode(base, 0700);
        const auto folder = base / bundleId;
        c.arrange(base, folder);
        // Taken after arranging and before the call; after a refusal these must match again.
        const auto before = seen(folder);
        const auto baseBefore = modeOf(base);
        if (!c.refusal) {
            EXPECT_EQ(preparePrivateFolder(base, bundleId), folder);
            // symlink_status is used so that a link to a directory does not count as a directory.
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder)));
            EXPECT_EQ(modeOf(folder), 0700u);
            EXPECT_NO_THROW(checkPrivateFolder(folder));
            // A second call on an already prepared folder must give the same path without
            // throwing.
            EXPECT_EQ(preparePrivateFolder(base, bundleId), folder); // and again
            continue;
        }
        try {
            preparePrivateFolder(base, bundleId);
            ADD_FAILURE() << "used";
        } catch (const PrivateFolderError& error) {
            // Only a piece of the message is required; on a mismatch the full message is printed.
            EXPECT_NE(std::string(error.what()).find(c.refusal.value()), std::string::npos) << error.what();
        }
        // Nothing is changed: not the folder, not what a link leads to, not the base.
        EXPECT_EQ(seen(folder), before);
        EXPECT_EQ(modeOf(base), baseBefore);
        chmod(base.c_str(), 0700); // so that it can be cleaned up
    }
}

TEST(PrivateFolder, MakesAMissingBaseOneLevelDeepAndTakesOnlyPlainNames) {
    corvelane::testkit::TempDir temp;
    // The base does not exist yet; it is made at 0700 together with the folder inside it.
    const auto made = preparePrivateFolder(temp / "runtime-1000", bundleId);
    EXPECT_EQ(made, temp / "runtime-1000" / bundleId);
    EXPECT_EQ(modeOf(temp / "runtime-1000"), 0700u);
    EXPECT_EQ(modeOf(made), 0700u);
    // Here two levels are missing, and only the last one would be made, so the call throws.
    EXPECT_THROW(preparePrivateFolder(temp / "missing/runtime", bundleId), PrivateFolderError);
    // Each of these fails to name a single new entry directly inside the base, so each is refused.
    for (const char* name : {"", ".", "..", "a/b"}) {
        EXPECT_THROW(preparePrivateFolder(temp.path(), name), PrivateFolderError) << name;
    }
}

TEST(PrivateFolder, TheCheckAloneChangesNothing) {
    corvelane::testkit::TempDir temp;
    const auto folder = temp / bundleId;
    folderWithMode(folder, 0755);
    // A 0755 folder fails the check, and the unchanged 0755 afterwards shows that the check does
    // not repair.
    EXPECT_THROW(checkPrivateFolder(folder), PrivateFolderError);
    EXPECT_EQ(modeOf(folder), 0755u);
    // closePrivateFolder narrows the mode, after which the same check passes.
    closePrivateFolder(folder);
    EXPECT_NO_THROW(checkPrivateFolder(folder));
}
