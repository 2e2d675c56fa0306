#include "Corvelane/Launch/OutputFolder.hpp"
#include "Support/FullFolder.hpp"
#include "Support/TempDir.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

namespace fs = std::filesystem;
using testkit::TempDir;

std::size_t entriesIn(const fs::path& folder) {
    return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
}

TEST(OutputFolder, IsMadeWithItsParentsAndKeepsWhatItHolds) {
    TempDir temp;
    EXPECT_EQ(OutputFolder::prepare(temp / "a/b/c"), std::nullopt);
    EXPECT_TRUE(fs::is_directory(temp / "a/b/c"));
    EXPECT_EQ(entriesIn(temp / "a/b/c"), 0u); // the file that proved it takes files is gone

    std::ofstream(temp / "a/b/c/mine.txt") << "mine";
    EXPECT_EQ(OutputFolder::prepare(temp / "a/b/c"), std::nullopt);
    EXPECT_EQ(entriesIn(temp / "a/b/c"), 1u);
}

TEST(OutputFolder, SaysWhyItCannotBeUsed) {
    TempDir temp;
    std::ofstream(temp / "plain-file") << "not a folder";
    const struct {
        fs::path folder;
        std::string why;
    } cases[] = {
        {temp / "plain-file" / "shots", "Not a directory"},
        {temp / "plain-file", "Not a directory"},
        // A folder that takes no new file, whoever asks.
        {"/proc", "No such file or directory"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OutputFolder::prepare(c.folder), c.why) << c.folder;
    }
    EXPECT_EQ(entriesIn(temp.path()), 1u);
}

// An empty file fits on a full disk; the room asked for must be free, and the probe that proved it
// gives it back.
TEST(OutputFolder, ProvesTheRoomAskedFor) {
    TempDir temp;
    testkit::FullFolder disk(temp.path(), "64k");
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.error;
    }
    EXPECT_EQ(OutputFolder::prepare(temp.path()), std::nullopt);
    EXPECT_EQ(OutputFolder::prepare(temp.path(), 4096), "No space left on device");
    disk.free();
    EXPECT_EQ(OutputFolder::prepare(temp.path(), 80 * 1024), "No space left on device");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(OutputFolder::prepare(temp.path(), 48 * 1024), std::nullopt);
    }
    EXPECT_EQ(entriesIn(temp.path()), 0u);
}

} // namespace
} // namespace corvelane
