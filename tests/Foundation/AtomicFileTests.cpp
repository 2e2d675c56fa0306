/*
 * Exercises the atomic file helpers in a temporary folder. It covers replacing writes in both
 * durability modes, the status of what was written, and failures. It also covers saving encoded
 * text, bounded whole-file and head reads, and setting a damaged file aside under a free name.
 * Tests list the folder afterwards with namesIn, so any temporary left behind shows up as an extra
 * name.
 */
#include "Foundation/AtomicFile.hpp"
#include "Foundation/StateFolder.hpp"
#include "Foundation/UniqueFd.hpp"
#include "Support/FolderNames.hpp"
#include "Support/TempDir.hpp"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace base;
using corvelane::testkit::namesIn;
namespace fs = std::filesystem;

TEST(AtomicFile, WritesAndReplacesLeavingOnlyTheFile) {
    // Both durability modes must give the same visible result.
    for (const auto durability : {Durability::onDisk, Durability::atomicOnly}) {
        corvelane::testkit::TempDir dir;
        const auto file = dir / "state.json";
        ASSERT_TRUE(writeFileAtomically(file, "first", durability));
        EXPECT_EQ(readWholeFile(file), "first");
        // Embedded NUL bytes and empty text are stored exactly, length included.
        ASSERT_TRUE(writeFileAtomically(file, std::string("sec\0nd", 6), durability));
        EXPECT_EQ(readWholeFile(file), std::string("sec\0nd", 6));
        ASSERT_TRUE(writeFileAtomically(file, "", durability));
        EXPECT_EQ(readWholeFile(file), "");
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"state.json"});
        EXPECT_FALSE(writeFileAtomically(dir / "missing" / "state.json", "x", durability));
    }
}

// The status given is the written file's own, as it lies at the name once renamed there.
TEST(AtomicFile, TheStatusGivenIsTheWrittenFilesOwn) {
    corvelane::testkit::TempDir dir;
    const UniqueFd folder = openFolder(dir.path());
    ASSERT_TRUE(folder.valid());
    // Writing through an opened folder and a name can also fill in the stat of the new file.
    struct stat written {};
    ASSERT_TRUE(writeFileAtomically(FileAt{folder, "state.json"}, "ours", Durability::atomicOnly, &written));
    struct stat there {};
    ASSERT_EQ(::stat((dir / "state.json").c_str(), &there), 0);
    EXPECT_EQ(written.st_ino, there.st_ino);
    EXPECT_EQ(written.st_size, 4);
    EXPECT_EQ(written.st_ctim.tv_sec, there.st_ctim.tv_sec);
    EXPECT_EQ(written.st_ctim.tv_nsec, there.st_ctim.tv_nsec); // the rename's change included
}

TEST(AtomicFile, FailureLeavesThePreviousStateAndNoTemporary) {
    corvelane::testkit::TempDir dir;
    // The folder is never created.
    EXPECT_FALSE(writeFileAtomically(dir / "missing" / "state.json", "x"));
    EXPECT_FALSE(fs::exists(dir / "missing"));
    // A folder in the file's place cannot be replaced by a file.
    fs::create_directory(dir / "taken");
    fs::create_directory(dir / "taken" / "inner");
    EXPECT_FALSE(writeFileAtomically(dir / "taken", "x"));
    EXPECT_EQ(errno, EISDIR); // why, not what cleaning up after it said
    // The folder and its contents survive, and no temporary is left beside it.
    EXPECT_TRUE(fs::is_directory(dir / "taken" / "inner"));
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"taken"});
}

TEST(AtomicFile, SavingEncodedTextCreatesTheFolderAndWritesOnlyWhatWasEncoded) {
    corvelane::testkit::TempDir dir;
    const auto file = dir / "deep" / "er" / "state.json";
    // With nothing encoded, the save fails, yet the folder chain has already been created and no
    // file appears.
    EXPECT_FALSE(saveEncoded(file, std::nullopt));
    EXPECT_TRUE(fs::is_directory(dir / "deep" / "er"));
    EXPECT_FALSE(fs::exists(file));
    ASSERT_TRUE(saveEncoded(file, "{}", Durability::atomicOnly));
    EXPECT_EQ(readWholeFile(file), "{}");
    // A later failed encode leaves the earlier file as it was.
    EXPECT_FALSE(saveEncoded(file, std::nullopt));
    EXPECT_EQ(readWholeFile(file), "{}");
}

TEST(AtomicFile, ReadingGivesNothingForWhatIsNoSmallRegularFile) {
    corvelane::testkit::TempDir dir;
    EXPECT_FALSE(readWholeFile(dir / "none"));
    // A folder is not a regular file, so reading it gives nothing too.
    EXPECT_FALSE(readWholeFile(dir.path()));
    // A FIFO with no writer answers at once instead of waiting for one.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(readWholeFile(dir / "fifo"));

    ASSERT_TRUE(writeFileAtomically(dir / "sized", std::string(1000, 'x')));
    // The limit is inclusive: a 1000-byte file reads with a limit of 1000 but not with 999.
    // Without a limit, maxStateFileBytes applies.
    EXPECT_EQ(readWholeFile(dir / "sized", 1000)->size(), 1000u);
    EXPECT_FALSE(readWholeFile(dir / "sized", 999));
    ASSERT_TRUE(writeFileAtomically(dir / "large", std::string(maxStateFileBytes + 1, ' ')));
    EXPECT_FALSE(readWholeFile(dir / "large"));
}

TEST(AtomicFile, AHeadIsReadUpToTheLimitAndSaysWhetherItIsAll) {
    corvelane::testkit::TempDir dir;
    std::string text;
    // About 200,000 bytes of numbered text, so the limits below fall inside the file, at its end
    // and past it.
    for (int i = 0; text.size() < 200000; ++i) {
        text += std::to_string(i) + ',';
    }
    ASSERT_TRUE(writeFileAtomically(dir / "file", text));
    for (const std::size_t limit : {std::size_t{0}, std::size_t{1}, std::size_t{65536}, std::size_t{150001},
                                    text.size() - 1, text.size(), text.size() + 1}) {
        SCOPED_TRACE(limit);
        // The head holds the first limit bytes, or the whole file if it is shorter. whole is true
        // only once the limit reaches the file's size: size minus one gives false, and size gives
        // true.
        const auto head = readFileHead(dir / "file", limit);
        ASSERT_TRUE(head);
        EXPECT_EQ(head->bytes, text.substr(0, limit));
        EXPECT_EQ(head->whole, limit >= text.size());
    }
    // A missing file or a folder gives no head at all.
    EXPECT_FALSE(readFileHead(dir / "none"));
    EXPECT_FALSE(readFileHead(dir.path()));
}

TEST(AtomicFile, KeepingAsideNeverReplacesAnEarlierCopy) {
    corvelane::testkit::TempDir dir;
    const auto file = dir / "journal.json";
    for (const std::string text : {"first", "second"}) {
        ASSERT_TRUE(writeFileAtomically(file, text));
        // The file moves to its name plus ".damaged-" and the stamp. When that name is taken, "-1"
        // is added rather than replacing the earlier copy.
        EXPECT_EQ(
            keepAside(file, "2026-12-15T06:00:00Z"),
            dir / ("journal.json.damaged-2026-12-15T06:00:00Z" + std::string(text == "first" ? "" : "-1")));
    }
    // Both copies remain, and each move took the file away from its original name.
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"journal.json.damaged-2026-12-15T06:00:00Z",
                                                             "journal.json.damaged-2026-12-15T06:00:00Z-1"}));
    EXPECT_EQ(readWholeFile(dir / "journal.json.damaged-2026-12-15T06:00:00Z"), "first");
    // Nothing there is nothing to keep.
    EXPECT_EQ(keepAside(file, "2026-12-15T06:00:00Z"), fs::path());
    // A path that cannot be moved from is no copy kept.
    ASSERT_TRUE(writeFileAtomically(dir / "plain", "x"));
    EXPECT_EQ(keepAside(dir / "plain" / "journal.json", "x"), std::nullopt);
}
