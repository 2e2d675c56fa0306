/*
 * Tests UpdateView, the update window's content, over a FakeUpdateModel: which texts, buttons,
 * spinner or progress each phase shows, what Return presses, and what Open Download Page hands to
 * xdg-open. WindowRig registers a RecordingWindows factory and shows the update window, so the
 * view has a window to close. The close count of the last window made tells whether the view
 * closed it. The host draws the view offscreen at 420 wide, and the rig reads its semantics for
 * text, button and progress roles.
 */
#include "OstrelKit/Ostrel/Ostrel.hpp"
#include "OstrelKit/Ostrel/WindowHost.hpp"
#include "OstrelKit/UpdateUI/UpdateView.hpp"
#include "Platform/UI/OffscreenHost.hpp"
#include "Platform/UI/TestDriver.hpp"
#include "Support/FakeUpdateModel.hpp"

#include <gtest/gtest.h>

namespace {

using namespace platform::ui;
using ostrel::UpdateFeed;
using ostrel::UpdaterPhase;
using testing_support::FakeUpdateModel;

// With withDownload false the feed has no download, which turns Download & Install into Open
// Download Page.
UpdateFeed feed(std::optional<std::string> notes = std::nullopt, bool withDownload = true) {
    UpdateFeed f;
    f.version = "1.4";
    f.url = "https://ostrel.example/corvelane";
    f.notes = std::move(notes);
    if (withDownload) {
        f.download = UpdateFeed::Download{"https://ostrel.example/Corvelane-1.4.zip", 1234, "c2ln"};
    }
    return f;
}

// Records what the kit asks of its windows.
struct RecordingWindows : ostrel::WindowFactory {
    // Starts visible; close hides it and counts each call, and bringToFront does nothing.
    struct Window : ostrel::HostedWindow {
        bool visible = true;
        int closes = 0;
        bool isVisible() const override { return visible; }
        void bringToFront() override {}
        void close() override {
            visible = false;
            ++closes;
        }
    };
    std::shared_ptr<Window> last;
    std::shared_ptr<ostrel::HostedWindow> makeWindow(const ostrel::WindowRequest&, std::any) override {
        last = std::make_shared<Window>();
        return last;
    }
};

struct WindowRig {
    FakeUpdateModel model;
    std::shared_ptr<RecordingWindows> windows = std::make_shared<RecordingWindows>();
    OffscreenHost host{[this] { return ostrel::UpdateView(model); }, {.width = 420, .scale = 1}};

    WindowRig() {
        ostrel::WindowHost::resetForTesting();
        ostrel::WindowHost::setFactory(windows);
        // An empty content builder is enough, since RecordingWindows ignores content.
        ostrel::WindowHost::show(ostrel::updateWindowID, "Software Update", {420, 0}, {});
        // The observer redraws the host whenever the model reports a change, as after setPhase.
        model.observe([this] { host.invalidate(); });
    }
    // Drops this rig's factory so the next rig or test starts without it.
    ~WindowRig() { ostrel::WindowHost::resetForTesting(); }

    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const auto& e : host.semantics()) {
            if (e.role == "text") {
                out.push_back(e.text);
            }
        }
        return out;
    }
    std::vector<std::string> buttons() {
        std::vector<std::string> out;
        for (const auto& e : host.semantics()) {
            if (e.role == "button") {
                // A button is named by its label, or by its text when the label is empty.
                out.push_back(e.label.empty() ? e.text : e.label);
            }
        }
        return out;
    }
    // Presumes the window shown in the constructor was made, so last is set.
    bool closed() const { return windows->last->closes > 0; }
};

struct PhaseCase {
    std::string name;
    UpdaterPhase phase;
    bool inPlace;
    // The expected texts, then button names in order, whether an indeterminate spinner shows, and
    // a progress value if any.
    std::vector<std::string> texts; // headline first, then the body's
    std::vector<std::string> buttons;
    bool spinner;
    std::optional<std::string> progress;
};

TEST(UpdateView, EachPhaseShowsItsHeadlineBodyAndButtons) {
    const std::string move = "Move Corvelane to your Applications folder to get updates automatically.";
    const std::vector<PhaseCase> cases{
        {"idle", UpdaterPhase::idle(), true, {"Checking for updates\u2026"}, {"OK"}, true, {}},
        {"checking", UpdaterPhase::checking(), true, {"Checking for updates\u2026"}, {"OK"}, true, {}},
        {"up to date",
         UpdaterPhase::upToDate(),
         true,
         {"You\u2019re up to date", "Corvelane 1.2 is the newest version."},
         {"OK"},
         false,
         {}},
        {"available",
         UpdaterPhase::available(feed("Faster curtains.")),
         true,
         {"Corvelane 1.4 is available", "Faster curtains."},
         {"Later", "Download & Install"},
         false,
         {}},
        {"available, not in place",
         UpdaterPhase::available(feed()),
         false,
         {"Corvelane 1.4 is available", "You have 1.2.", move},
         {"Later", "Open Download Page"},
         false,
         {}},
        {"available, no download",
         UpdaterPhase::available(feed("Notes", false)),
         true,
         {"Corvelane 1.4 is available", "Notes"},
         {"Later", "Open Download Page"},
         false,
         {}},
        {"downloading",
         UpdaterPhase::downloading(feed(), 0.429),
         true,
         {"Downloading Corvelane 1.4\u2026"},
         {},
         false,
         "42%"},
        {"ready",
         UpdaterPhase::ready(feed()),
         true,
         {"Corvelane 1.4 is ready", "You have 1.2.",
          "It installs automatically the next time you quit Corvelane."},
         {"Later", "Restart Now"},
         false,
         {}},
        {"failed",
         UpdaterPhase::failed("The download was incomplete."),
         true,
         {"Update problem", "The download was incomplete."},
         {"OK"},
         false,
         {}},
    };
    for (const PhaseCase& c : cases) {
        // A fresh rig per case gives a new factory, window and close count.
        WindowRig rig;
        rig.model.inPlace = c.inPlace;
        rig.model.state = c.phase;
        // The state is assigned directly, so the host is invalidated by hand.
        rig.host.invalidate();
        EXPECT_EQ(rig.texts(), c.texts) << c.name;
        EXPECT_EQ(rig.buttons(), c.buttons) << c.name;
        std::optional<std::string> progress;
        bool spinner = false;
        for (const auto& e : rig.host.semantics()) {
            // A progress element with an empty value counts as the spinner; one with a value is
            // the bar.
            if (e.role == "progress" && e.value.empty()) {
                spinner = true;
            } else if (e.role == "progress") {
                progress = e.value;
            }
        }
        EXPECT_EQ(spinner, c.spinner) << c.name;
        EXPECT_EQ(progress, c.progress) << c.name;
    }
}

TEST(UpdateView, WithoutAPublicKeyTheUpdateIsOnlyOfferedAsAPage) {
    WindowRig rig;
    // Without a public key, the page is offered even in place and with a download.
    rig.model.publicKey = false;
    rig.model.state = UpdaterPhase::available(feed());
    rig.host.invalidate();
    EXPECT_EQ(rig.buttons(), (std::vector<std::string>{"Later", "Open Download Page"}));
}

TEST(UpdateView, ButtonsActAndTheDefaultOneAnswersReturn) {
    {
        WindowRig rig;
        rig.model.state = UpdaterPhase::available(feed());
        // In the available phase, Return presses Download & Install with the feed's version and
        // leaves the window open.
        ASSERT_TRUE(rig.host.keyDown(Key::returnKey));
        ASSERT_EQ(rig.model.downloads.size(), 1u);
        EXPECT_EQ(rig.model.downloads[0].version, "1.4");
        EXPECT_FALSE(rig.closed()); // the window follows the download
        rig.model.setPhase(UpdaterPhase::downloading(feed(), 0.1));
        EXPECT_TRUE(rig.buttons().empty());
    }
    {
        WindowRig rig;
        rig.model.state = UpdaterPhase::ready(feed());
        // Later closes without installing; Return afterwards still presses Restart Now, giving one
        // install.
        TestDriver(rig.host).click("Later");
        EXPECT_TRUE(rig.closed());
        EXPECT_EQ(rig.model.installs, 0);
        rig.host.keyDown(Key::returnKey);
        EXPECT_EQ(rig.model.installs, 1);
    }
    // In idle, up to date and failed, Return presses OK, which closes the window and starts no
    // check.
    for (const auto& phase : {UpdaterPhase::idle(), UpdaterPhase::upToDate(), UpdaterPhase::failed("x")}) {
        WindowRig rig;
        rig.model.state = phase;
        rig.host.keyDown(Key::returnKey);
        EXPECT_TRUE(rig.closed());
        EXPECT_TRUE(rig.model.checks.empty());
    }
}

TEST(UpdateView, OpenDownloadPageOpensOnlyAWebAddressWithAHostAsOneArgument) {
    // The address and what reaches the browser, if anything.
    const std::vector<std::pair<std::string, std::optional<std::string>>> addresses{
        {"https://ostrel.example/corvelane", "https://ostrel.example/corvelane"},
        {"http://ostrel.example", "http://ostrel.example/"},
        {"https:///corvelane", std::nullopt},
        {"file:///Applications", std::nullopt},
        {"-o https://ostrel.example", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [address, opens] : addresses) {
        WindowRig rig;
        rig.model.inPlace = false;
        UpdateFeed f = feed();
        f.url = address;
        rig.model.state = UpdaterPhase::available(f);
        ASSERT_TRUE(TestDriver(rig.host).click("Open Download Page")) << address;
        // The button closes the window whether or not anything is opened.
        EXPECT_TRUE(rig.closed()) << address;
        if (opens) {
            ASSERT_EQ(rig.model.started.size(), 1u) << address;
            // Each started entry holds the program path and its argument list.
            EXPECT_EQ(rig.model.started[0].first, "/usr/bin/xdg-open");
            EXPECT_EQ(rig.model.started[0].second, std::vector<std::string>{*opens});
        } else {
            EXPECT_TRUE(rig.model.started.empty()) << address;
        }
    }
}

} // namespace
