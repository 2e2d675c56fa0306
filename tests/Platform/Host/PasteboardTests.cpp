#include "Platform/Host/Pasteboard.hpp"
#include "Support/TempDir.hpp"

#include <gtest/gtest.h>

using namespace platform::host;
using corvelane::testkit::TempDir;

TEST(Pasteboard, CopiedTextReachesAnotherProcessThroughTheStateFile) {
    TempDir temp;
    const auto file = temp / "host.json";
    auto host = Host::backedBy(file);
    Pasteboard pasteboard(*host);
    EXPECT_EQ(pasteboard.string(), std::nullopt);
    const auto count = pasteboard.changeCount();

    EXPECT_EQ(pasteboard.clearContents(), count + 1);
    pasteboard.setString("corvelane://switch/darkMode/on");
    EXPECT_EQ(pasteboard.string(), "corvelane://switch/darkMode/on");

    auto other = Host::backedBy(file); // another process reading the same Mac
    EXPECT_EQ(Pasteboard(*other).string(), "corvelane://switch/darkMode/on");
    EXPECT_EQ(Pasteboard(*other).changeCount(), count + 1);

    Pasteboard(*other).clearContents();
    EXPECT_EQ(pasteboard.string(), std::nullopt);
}

TEST(Pasteboard, AStateFileFromBeforeThePasteboardReadsAsEmpty) {
    auto json = encodeState(HostState::fresh());
    json.erase("pasteboardText");
    json.erase("pasteboardChangeCount");
    const HostState state = decodeState(json);
    EXPECT_EQ(state.pasteboardText, std::nullopt);
    EXPECT_EQ(state.pasteboardChangeCount, 0);
}
