#include "Platform/Host/Host.hpp"
#include "Platform/Host/StatusItemPlaces.hpp"
#include "Platform/Media/PictureFile.hpp"
#include "Platform/Runtime/InstanceLock.hpp"
#include "Platform/Runtime/IpcServer.hpp"
#include "Platform/Runtime/PrivateFolder.hpp"
#include "Platform/Runtime/Process.hpp"
#include "Platform/Runtime/RunLoop.hpp"
#include "Platform/Screen/ScreenCommand.hpp"
#include "Platform/Screen/ScreenRemote.hpp"
#include "Platform/UI/View.hpp"
#include "ScreenFixture.hpp"
#include "Support/TempDir.hpp"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

using namespace screentest;
using corvelane::testkit::TempDir;

namespace {

// corvelane-host run for real, over a state file and a runtime folder of the test's own.
class CorvelaneHostTool : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("CORVELANE_HOST_STATE", file.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("CORVELANE_HOST_STATE");
        ::unsetenv("XDG_RUNTIME_DIR");
    }

    // A screenshot draws the whole display, which takes seconds on a loaded machine: the tool is
    // given a minute before it counts as hung.
    platform::runtime::ProcessResult tool(const std::vector<std::string>& arguments) {
        return platform::runtime::runProcess(CORVELANE_HOST_TOOL, arguments, {.timeout = 60});
    }
    HostState state() { return Host::backedBy(file)->state(); }

    TempDir temp;
    TempDir runtime;
    std::filesystem::path file = temp / "host.json";
};

} // namespace

TEST_F(CorvelaneHostTool, HelpNamesTheStateFileAndCreatesNothing) {
    const auto help = tool({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.output.find("Usage: corvelane-host <command>"), std::string::npos);
    EXPECT_NE(help.output.find("screenshot <png file>"), std::string::npos);
    EXPECT_NE(help.output.find(file.string()), std::string::npos);
    EXPECT_NE(help.output.find("CORVELANE_HOST_STATE"), std::string::npos);
    for (const auto& arguments :
         std::vector<std::vector<std::string>>{{}, {"frobnicate"}, {"key"}, {"key", "cmd+nope"}}) {
        EXPECT_EQ(tool(arguments).exitStatus, 2);
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(tool({"trust", "on"}).exitStatus, 0); // a command that needs the state makes it
    EXPECT_TRUE(state().accessibilityTrusted);
}

TEST_F(CorvelaneHostTool, WithoutTheAppTheScreenStillAnswers) {
    // A screenshot is drawn here, without the app's windows, at the display's size.
    const auto shot = temp / "shot.png";
    ASSERT_EQ(tool({"screenshot", shot.string()}).exitStatus, 0);
    const auto picture = platform::media::loadPicture(shot);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width(), 2560);
    EXPECT_EQ(picture->height(), 1440);
    EXPECT_EQ(tool({"screenshot", (temp / "missing" / "shot.png").string()}).exitStatus, 1);

    // A click on Slack's window (right of Safari's and Mail's) brings Slack forward; the pointer
    // stays where it clicked.
    ASSERT_EQ(tool({"click", "1600", "500"}).exitStatus, 0);
    EXPECT_EQ(state().frontPID, pid::slack);
    EXPECT_EQ(state().mouseLocation, (Point{1600, 500}));
    // Slack's window, by the end of its title bar that shows right of Safari's window, follows the
    // pointer; a drag needs two points.
    ASSERT_EQ(tool({"drag", "1600", "210", "1650", "300"}).exitStatus, 0);
    const auto windows = state().windows;
    const auto slack = std::find_if(windows.begin(), windows.end(),
                                    [](const auto& window) { return window.ownerPID == pid::slack; });
    ASSERT_NE(slack, windows.end());
    EXPECT_EQ(slack->bounds, Rect(650, 290, 1100, 860));
    EXPECT_EQ(state().mouseLocation, (Point{1650, 300}));
    EXPECT_EQ(tool({"drag", "1600", "210", "1650"}).exitStatus, 2);
    EXPECT_EQ(tool({"drag", "--hyper", "1600", "210", "1650", "300"}).exitStatus, 2);
    ASSERT_EQ(tool({"pointer", "10", "20"}).exitStatus, 0);
    EXPECT_EQ(state().mouseLocation, (Point{10, 20}));
    EXPECT_EQ(tool({"pointer", "-5", "20"}).exitStatus, 1); // on no display
    EXPECT_EQ(tool({"pointer", "5"}).exitStatus, 2);
    // Nothing of the other apps scrolls, but the hand went there.
    ASSERT_EQ(tool({"scroll", "30", "40", "120"}).exitStatus, 0);
    EXPECT_EQ(state().mouseLocation, (Point{30, 40}));
    EXPECT_EQ(tool({"scroll", "30", "40"}).exitStatus, 2);
    EXPECT_EQ(tool({"scroll", "30", "40", "inf"}).exitStatus, 2);
    const auto key = tool({"key", "cmd+shift+a"});
    EXPECT_EQ(key.exitStatus, 0); // the front app takes it

    // Displays come and go; the space starts again at the new primary display.
    const auto added = tool({"screens", "add", "1440", "900"});
    ASSERT_EQ(added.exitStatus, 0);
    EXPECT_EQ(added.output, "2\n");
    EXPECT_EQ(state().display(2)->frame, Rect(2560, 0, 1440, 900));
    EXPECT_EQ(state().display(2)->desktopPicture, state().display(1)->desktopPicture);
    EXPECT_EQ(tool({"screens", "remove", "1"}).exitStatus, 0);
    EXPECT_EQ(state().displays.size(), 1u);
    EXPECT_EQ(state().display(2)->frame, Rect(0, 0, 1440, 900));
    EXPECT_EQ(tool({"screens", "remove", "1"}).exitStatus, 1);
    EXPECT_EQ(tool({"screens", "add", "0", "900"}).exitStatus, 2);
    EXPECT_EQ(tool({"trust", "maybe"}).exitStatus, 2);
    EXPECT_EQ(tool({"elements"}).exitStatus, 1); // no app, no windows of its to read
}

TEST_F(CorvelaneHostTool, WithTheAppRunningScreenRequestsGoOverItsSocket) {
    // The live app's side: its window server answering the socket on its run loop.
    ScreenFixture app;
    struct Click {
        Point location;
        MouseButton button;
        std::uint64_t modifierFlags;
        int clickCount = 1;
        bool operator==(const Click&) const = default;
    };
    std::vector<Click> clicks;
    auto panel = app.panel(Rect(100, 900 - 300, 200, 100), 1000); // display (100, 200)
    panel->setContentDrawing([](cairo_t* cr, Size) {
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_paint(cr);
    });
    panel->onMouseDown = [&](const MouseEvent& e) {
        clicks.push_back({e.location, e.button, e.modifierFlags, e.clickCount});
    };
    panel->orderFrontRegardless();
    auto settings = std::make_shared<Window>(app.server, Rect(300, 300, 400, 200), StyleMask::titled);
    settings->setTitle("Settings");
    settings->setContentView([] { return platform::ui::Text("Ready"); });
    settings->orderFrontRegardless(); // display (300, 372), its content 28 points lower
    app.host->change([](HostState& state) {
        platform::host::StatusItemRecord huddle;
        huddle.ownerPID = pid::slack;
        huddle.ownerName = "Slack";
        huddle.title = "Huddle";
        platform::host::addStatusItem(state, huddle);
    });
    const auto item = app.server.statusBar().statusItem(StatusItem::variableLength);
    item->button().setImage(StatusImage::symbol("theatermasks", "Corvelane"));
    item->button().setAccessibilityLabel("Corvelane");
    item->button().setAccessibilityValue("Off");
    const Rect itemFrame = *item->button().frameOnScreen();
    const auto folder = platform::runtime::preparePrivateFolder(runtime.path(), "app.ostrel.corvelane");
    auto lock = platform::runtime::InstanceLock::acquire(folder);
    ASSERT_TRUE(lock);
    platform::runtime::RunLoop loop;
    platform::runtime::IpcServer socket(loop, *lock,
                                        platform::runtime::IpcServer::Responder([&](const auto& message) {
                                            return answerScreenRequest(app.server, message);
                                        }));
    std::thread serving([&] { loop.run(); });

    const auto shot = temp / "live.png";
    const auto screenshot = tool({"screenshot", shot.string()});
    const auto click = tool({"click", "150", "250"});
    const auto rightClick = tool({"rightclick", "160", "260"});
    const auto optionClick = tool({"click", "--option", "--command", "170", "270"});
    const auto unknownModifier = tool({"click", "--hyper", "170", "270"});
    const auto doubleClick = tool({"click", "--count", "2", "180", "280"});
    const auto quadrupleClick = tool({"click", "--count", "4", "180", "280"});
    const auto countless = tool({"click", "180", "280", "--count"});
    const auto pointer = tool({"pointer", "170", "270"});
    const auto scroll = tool({"scroll", "170", "270", "-40"});
    const auto key = tool({"key", "escape"});
    const auto elements = tool({"elements"});
    // The settings window by its title bar; the status item ⌘-dragged over the clock, right of the
    // other app's item and left of the system's.
    const auto drag = tool({"drag", "500", "380", "560", "420"});
    const auto commandDrag = tool({"drag", "--command", std::to_string(itemFrame.midX()),
                                   std::to_string(itemFrame.midY()), "1430", "12"});
    const auto unwritable = tool({"screenshot", (temp / "missing" / "x.png").string()});
    loop.stop();
    serving.join();
    // Read once the app's thread is done with its window server (the last drag left the pointer
    // where it ended).
    const Point hand = app.server.events().displayMouseLocation();

    EXPECT_EQ(screenshot.exitStatus, 0);
    const auto picture = platform::media::loadPicture(shot);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width(), 2880); // the app's display at its backing scale
    EXPECT_EQ(platform::media::redOf(picture->pixel(150 * 2, 250 * 2)), 255u); // with the app's panel
    EXPECT_EQ(click.exitStatus, 0);
    namespace F = platform::ui::ModifierFlags;
    EXPECT_EQ(clicks, (std::vector<Click>{{{50, 50}, MouseButton::left, 0},
                                          {{60, 60}, MouseButton::right, 0},
                                          {{70, 70}, MouseButton::left, F::option | F::command},
                                          {{80, 80}, MouseButton::left, 0, 1},
                                          {{80, 80}, MouseButton::left, 0, 2}}));
    EXPECT_EQ(doubleClick.exitStatus, 0);
    EXPECT_EQ(quadrupleClick.exitStatus, 2);
    EXPECT_EQ(countless.exitStatus, 2);
    EXPECT_EQ(rightClick.exitStatus, 0);
    EXPECT_EQ(optionClick.exitStatus, 0);
    EXPECT_EQ(unknownModifier.exitStatus, 2);
    EXPECT_EQ(pointer.exitStatus, 0);
    EXPECT_EQ(scroll.exitStatus, 0);
    EXPECT_EQ(hand, (Point{1430, 12})); // the app moved its pointer
    EXPECT_EQ(key.exitStatus, 0);
    EXPECT_EQ(unwritable.exitStatus, 1);
    EXPECT_EQ(drag.exitStatus, 0);
    EXPECT_EQ(settings->displayFrame().origin, (Point{360, 412}));
    EXPECT_EQ(commandDrag.exitStatus, 0);
    ASSERT_EQ(app.host->state().statusItems.size(), 4u);
    EXPECT_EQ(app.host->state().statusItems[2].ownerPID, ::getpid());
    // Front to back (the panel's level is higher), each element where it is on the screen: the
    // text within the settings window's content, below its title bar.
    EXPECT_EQ(elements.exitStatus, 0);
    const std::string windows = "window \"\" (100,200 200x100)\n"
                                "window \"Settings\" (300,372 400x228)\n"
                                "  text \"Ready\" (";
    ASSERT_EQ(elements.output.rfind(windows, 0), 0u) << elements.output;
    double x = 0, y = 0;
    ASSERT_EQ(std::sscanf(elements.output.c_str() + windows.size(), "%lf,%lf", &x, &y), 2);
    EXPECT_TRUE(Rect(300, 400, 400, 200).contains({x, y})) << elements.output;
    // Then the menu bar's extras: the app's status item where the menu bar shows it.
    const auto extra = elements.output.find("menuextra \"Corvelane\" value=\"Off\" (");
    ASSERT_NE(extra, std::string::npos) << elements.output;
    ASSERT_EQ(std::sscanf(elements.output.c_str() + extra, "menuextra \"Corvelane\" value=\"Off\" (%lf,%lf",
                          &x, &y),
              2);
    EXPECT_NEAR(x, itemFrame.minX(), 0.05);
    EXPECT_NEAR(y, itemFrame.minY(), 0.05);
    EXPECT_FALSE(std::filesystem::exists(file)); // none of it touched the state file
}

TEST(ScreenCommand, APathTheAppCannotBeSentSaysWhatIsWrong) {
    TempDir runtime;
    const auto noMac = []() -> std::shared_ptr<Host> { return nullptr; }; // refused before it is needed
    struct Case {
        std::string path;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"/tmp/\xff.png", "corvelane-host: the path is not UTF-8, so it cannot be sent to Corvelane\n"},
        {"/tmp/a\tb.png",
         "corvelane-host: the path holds control characters, so it cannot be sent to Corvelane\n"},
    };
    for (const auto& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(
            runScreenCommand(noMac, {"screenshot", c.path}, runtime / "app.ostrel.corvelane", out, err, ""),
            2);
        EXPECT_EQ(err.str(), c.error);
    }
}
