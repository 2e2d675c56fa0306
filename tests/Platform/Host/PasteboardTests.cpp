/*
 * Checks that the pasteboard's text and change count are kept in the host state file, so a
 * Pasteboard over one backed host sees what another host over the same file set. It also checks
 * that pbcopy and pbpaste, run through runPasteboardCommand, carry text through that file byte for
 * byte. A state file without the pasteboard keys decodes as no text with a change count of zero.
 */
#include "Platform/Host/Pasteboard.hpp"
#include "Platform/Host/PasteboardCommand.hpp"
#include "Support/TempDir.hpp"

#include <gtest/gtest.h>
#include <sstream>

using namespace platform::host;
using corvelane::testkit::TempDir;

TEST(Pasteboard, CopiedTextReachesAnotherProcessThroughTheStateFile) {
    TempDir temp;
    const auto file = temp / "host.json";
    auto host = Host::backedBy(file);
    Pasteboard pasteboard(*host);
    EXPECT_EQ(pasteboard.string(), std::nullopt);
    const auto count = pasteboard.changeCount();

    // Clearing raises the count by one and returns the new value; setString leaves the count as it
    // is, so the other host still reads count + 1.
    EXPECT_EQ(pasteboard.clearContents(), count + 1);
    pasteboard.setString("corvelane://switch/darkMode/on");
    EXPECT_EQ(pasteboard.string(), "corvelane://switch/darkMode/on");

    auto other = Host::backedBy(file); // another process reading the same Mac
    EXPECT_EQ(Pasteboard(*other).string(), "corvelane://switch/darkMode/on");
    EXPECT_EQ(Pasteboard(*other).changeCount(), count + 1);

    // A clear made through the other host reaches the first through the shared file.
    Pasteboard(*other).clearContents();
    EXPECT_EQ(pasteboard.string(), std::nullopt);
}

TEST(Pasteboard, AStateFileFromBeforeThePasteboardReadsAsEmpty) {
    auto json = encodeState(HostState::fresh());
    // With both keys absent, decodeState falls back to no text and a count of zero.
    json.erase("pasteboardText");
    json.erase("pasteboardChangeCount");
    const HostState state = decodeState(json);
    EXPECT_EQ(state.pasteboardText, std::nullopt);
    EXPECT_EQ(state.pasteboardChangeCount, 0);
}

// pbcopy puts its input on the pasteboard byte for byte (breaks and all) for every process;
// pbpaste prints it back as it is. Input that is not UTF-8 is refused and leaves it as it was.
TEST(PasteboardCommand, PbcopyAndPbpasteRoundTripTheTextAsItIs) {
    TempDir temp;
    const auto file = temp / "host.json";
    // Each call opens a new host over the file, so only the file carries text from one command to
    // the next.
    const HostSource source = [&file] { return Host::backedBy(file); };
    const auto run = [&](const std::string& command, const std::string& input,
                         std::string* printed = nullptr) {
        std::istringstream in(input);
        std::ostringstream out, err;
        const int status = runPasteboardCommand(source, {command}, in, out, err, "usage\n");
        if (printed) {
            *printed = out.str();
        }
        return status;
    };
    // The marker shows that pbpaste really printed an empty string rather than leaving the output
    // unset.
    std::string printed = "unset";
    ASSERT_EQ(run("pbpaste", "", &printed), 0);
    EXPECT_EQ(printed, ""); // a pasteboard never used holds no text

    const std::string text = "\r\nMy Quiet Off ✓\n\n";
    ASSERT_EQ(run("pbcopy", text), 0);
    EXPECT_EQ(Pasteboard(*Host::backedBy(file)).string(), text);
    ASSERT_EQ(run("pbpaste", "", &printed), 0);
    EXPECT_EQ(printed, text);

    // Bytes that are not UTF-8 give status 2, and the next pbpaste shows the earlier text is still
    // there.
    EXPECT_EQ(run("pbcopy", "Quiet \xff"), 2);
    ASSERT_EQ(run("pbpaste", "", &printed), 0);
    EXPECT_EQ(printed, text);

    std::istringstream in;
    std::ostringstream out, err;
    // An extra argument is refused with status 2 as well.
    EXPECT_EQ(runPasteboardCommand(source, {"pbpaste", "extra"}, in, out, err, "usage\n"), 2);
}
