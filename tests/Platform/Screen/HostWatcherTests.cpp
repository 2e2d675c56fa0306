#include "Platform/Host/Host.hpp"
#include "Platform/Runtime/RunLoop.hpp"
#include "Platform/Screen/HostWatcher.hpp"
#include "Support/TempDir.hpp"

#include <fstream>
#include <gtest/gtest.h>

using namespace platform;

TEST(HostWatcher, TellsWhenAnotherProcessReplacesTheStateFile) {
    corvelane::testkit::TempDir temp;
    const auto file = temp / "host.json";
    auto host = host::Host::backedBy(file);
    runtime::RunLoop loop;
    int changes = 0;
    screen::HostWatcher watcher(loop, file, [&] { ++changes; });
    ASSERT_TRUE(watcher.isWatching());

    std::ofstream(temp / "other.json") << "{}"; // another file in the folder is no news
    host::Host::backedBy(file)->change([](host::HostState& s) { s.alertVolume = 12; });
    for (int i = 0; i < 100 && changes == 0; ++i) {
        loop.runOnce(0.05);
    }
    EXPECT_EQ(changes, 1);

    // A folder that does not exist cannot be watched; nothing breaks.
    screen::HostWatcher nowhere(loop, temp / "missing" / "host.json", [] {});
    EXPECT_FALSE(nowhere.isWatching());
}
