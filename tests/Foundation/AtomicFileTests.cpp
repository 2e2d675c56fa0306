#include "Foundation/AtomicFile.hpp"
#include "Support/TempDir.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace base;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> names(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder)) {
        out.push_back(entry.path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST(AtomicFile, WritesAndReplacesLeavingOnlyTheFile) {
    for (const auto durability : {Durability::onDisk, Durability::atomicOnly}) {
        corvelane::testkit::TempDir dir;
        const auto file = dir / "state.json";
        ASSERT_TRUE(writeFileAtomically(file, "first", durability));
        EXPECT_EQ(readWholeFile(file), "first");
        ASSERT_TRUE(writeFileAtomically(file, std::string("sec\0nd", 6), durability));
        EXPECT_EQ(readWholeFile(file), std::string("sec\0nd", 6));
        ASSERT_TRUE(writeFileAtomically(file, "", durability));
        EXPECT_EQ(readWholeFile(file), "");
        EXPECT_EQ(names(dir.path()), std::vector<std::string>{"state.json"});
        EXPECT_FALSE(writeFileAtomically(dir / "missing" / "state.json", "x", durability));
    }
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
    EXPECT_TRUE(fs::is_directory(dir / "taken" / "inner"));
    EXPECT_EQ(names(dir.path()), std::vector<std::string>{"taken"});
}

TEST(AtomicFile, SavingEncodedTextCreatesTheFolderAndWritesOnlyWhatWasEncoded) {
    corvelane::testkit::TempDir dir;
    const auto file = dir / "deep" / "er" / "state.json";
    EXPECT_FALSE(saveEncoded(file, std::nullopt));
    EXPECT_TRUE(fs::is_directory(dir / "deep" / "er"));
    EXPECT_FALSE(fs::exists(file));
    ASSERT_TRUE(saveEncoded(file, "{}", Durability::atomicOnly));
    EXPECT_EQ(readWholeFile(file), "{}");
    EXPECT_FALSE(saveEncoded(file, std::nullopt));
    EXPECT_EQ(readWholeFile(file), "{}");
}

TEST(AtomicFile, ReadingGivesNothingForWhatIsNoSmallRegularFile) {
    corvelane::testkit::TempDir dir;
    EXPECT_FALSE(readWholeFile(dir / "none"));
    EXPECT_FALSE(readWholeFile(dir.path()));
    // A FIFO with no writer answers at once instead of waiting for one.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(readWholeFile(dir / "fifo"));

    ASSERT_TRUE(writeFileAtomically(dir / "sized", std::string(1000, 'x')));
    EXPECT_EQ(readWholeFile(dir / "sized", 1000)->size(), 1000u);
    EXPECT_FALSE(readWholeFile(dir / "sized", 999));
    ASSERT_TRUE(writeFileAtomically(dir / "large", std::string(maxStateFileBytes + 1, ' ')));
    EXPECT_FALSE(readWholeFile(dir / "large"));
}

TEST(AtomicFile, KeepingAsideNeverReplacesAnEarlierCopy) {
    corvelane::testkit::TempDir dir;
    const auto file = dir / "journal.json";
    for (const std::string text : {"first", "second"}) {
        ASSERT_TRUE(writeFileAtomically(file, text));
        EXPECT_EQ(
            keepAside(file, "2026-12-15T06:00:00Z"),
            dir / ("journal.json.damaged-2026-12-15T06:00:00Z" + std::string(text == "first" ? "" : "-1")));
    }
    EXPECT_EQ(names(dir.path()), (std::vector<std::string>{"journal.json.damaged-2026-12-15T06:00:00Z",
                                                           "journal.json.damaged-2026-12-15T06:00:00Z-1"}));
    EXPECT_EQ(readWholeFile(dir / "journal.json.damaged-2026-12-15T06:00:00Z"), "first");
    // Nothing there is nothing to keep.
    EXPECT_EQ(keepAside(file, "2026-12-15T06:00:00Z"), fs::path());
    // A path that cannot be moved from is no copy kept.
    ASSERT_TRUE(writeFileAtomically(dir / "plain", "x"));
    EXPECT_EQ(keepAside(dir / "plain" / "journal.json", "x"), std::nullopt);
}
