/*
 * Builds the Cues settings page as four sections in this order: automatic-start switches,
 * StartWhenOpenSection, a fixed list of what detection misses, and the manual ways to start. Each
 * switch is a LampToggle bound through bindSetting to a settings field picked by a lambda that
 * returns a reference. The hotkey field and the Copy buttons reach the host only through
 * SettingsServices members, and skip the call when those are empty.
 */
#include "Corvelane/Settings/CuesPage.hpp"

#include "Corvelane/DesignKit/LampToggle.hpp"
#include "Corvelane/DesignKit/QuietButtonStyle.hpp"
#include "Corvelane/DesignKit/Theme.hpp"
#include "Corvelane/Settings/HotkeyField.hpp"
#include "Corvelane/Settings/SettingsBinding.hpp"
#include "Corvelane/Settings/SettingsPage.hpp"

namespace corvelane {

using namespace platform::ui;

namespace {

// Shown one per line in blindSpotSection, in this order.
const char* const blindSpots[] = {
    "Safari and other WebKit browsers (they show no sharing bar of their own)",
    "FaceTime and SharePlay screen sharing, and the macOS Screen Sharing app",
    "AirPlay mirroring",
    "Recorders that show nothing on screen while they record (add them above)",
};

// Each entry becomes a monospaced, selectable line with its own Copy button.
const char* const cueLinks[] = {
    "corvelane://start",
    "corvelane://stop",
    "corvelane://toggle",
    "corvelane://extend",
    "corvelane://switch/darkMode/on",
};

// Checked in order: a current detection source wins and gives its sentence, even when autoStart is
// off. Otherwise autoStart on reads as nothing shared, and autoStart off reads as the feature
// being off.
std::string detectingText(const StageStore& store) {
    if (const auto& source = store.detecting()) {
        return "Right now: " + source->sentence() + ".";
    }
    if (store.settings().autoStart) {
        return "Right now: nothing is being shared.";
    }
    return "Off \u2014 start shows by hand.";
}

// Field is the lambda that picks a settings member. The template lets each row pass its own lambda
// type straight to bindSetting.
template <class Field>
View automaticRow(StageStore& store, std::string title, std::string detail, std::string symbol, Field field,
                  std::string label, bool last) {
    return SettingRow(std::move(title), std::move(detail), std::move(symbol), last,
                      LampToggle(bindSetting(store, field), std::move(label)));
}

// Only the final row passes true for last. The first row's detail is the live detectingText, not
// fixed copy.
View automaticSection(StageStore& store) {
    return SettingsSection(
        "Automatic", std::nullopt,
        {
            automaticRow(
                store, "Start when sharing or recording begins", detectingText(store),
                "dot.radiowaves.left.and.right", [](auto& s) -> auto& { return s.autoStart; },
                "Automatic start", false),
            automaticRow(
                store, "Calls sharing a screen",
                "Zoom, Teams, Webex, Slack, Discord\u2026 (the frame they draw around a shared screen)",
                "video", [](auto& s) -> auto& { return s.detection.watchCalls; }, "Calls", false),
            automaticRow(
                store, "Browsers sharing a tab or screen",
                "Chrome, Edge, Brave, Arc, Vivaldi, Opera, Firefox (their \u201Csharing your screen\u201D "
                "bar)",
                "globe", [](auto& s) -> auto& { return s.detection.watchBrowsers; }, "Browsers", false),
            automaticRow(
                store, "macOS screen recording",
                "\u2318\u21E75 and QuickTime Player. Screenshots never count.", "record.circle",
                [](auto& s) -> auto& { return s.detection.watchSystemRecording; }, "System recording", false),
            automaticRow(
                store, "Tallowin",
                "Sets the stage as soon as Tallowin's capture bar appears, before the first frame.", "film",
                [](auto& s) -> auto& { return s.detection.watchTallowin; }, "Tallowin", false),
            automaticRow(
                store, "Also when I'm on a call",
                "A call app running while the microphone or camera is in use. Off by default: a call "
                "isn't a share.",
                "phone", [](auto& s) -> auto& { return s.detection.treatCallsAsSharing; }, "Calls count",
                true),
        });
}

View blindSpotSection() {
    std::vector<View> lines;
    // The loop builds one line per array entry, so adding a string to blindSpots adds a line here.
    for (const char* spot : blindSpots) {
        lines.push_back(HStack(
            {VerticalAlignment::top, 6},
            {Symbol("eye.trianglebadge.exclamationmark")
                 .font(Font::system(10))
                 .foregroundStyle(Theme::ink3)
                 .padding(Edges::top, 2),
             Text(spot).font(Theme::Typo::small).foregroundStyle(Theme::ink2).fixedSize(false, true)}));
    }
    return SettingsSection("What Corvelane can't see",
                           "For these, start the show by hand \u2014 it stays on until you bring it down.",
                           {VStack({HorizontalAlignment::leading, 6}, std::move(lines)).padding(14)});
}

View cueLinkBlock(const SettingsServices& services) {
    std::vector<View> lines;
    for (const char* link : cueLinks) {
        // Copied into a std::string so that the line's text and the button's closure each own the
        // text.
        const std::string text = link;
        lines.push_back(HStack({Text(text)
                                    .font(Font::system(11, FontWeight::regular, FontDesign::monospaced))
                                    .foregroundStyle(Theme::ink)
                                    .textSelection(true),
                                Spacer(), Button("Copy", [copy = services.copyText, text] {
                                              // Copy does nothing when the host gave no copyText.
                                              if (copy) {
                                                  copy(text);
                                              }
                                          }).buttonStyle(QuietButtonStyle(true, Theme::ink))}));
    }
    // This note always follows the last link line.
    lines.push_back(
        Text("Other apps can cue it too: post the distributed notification "
             "\u201Capp.ostrel.corvelane.cue\u201D with \u201Cstart\u201D, \u201Cstop\u201D or "
             "\u201Ctoggle\u201D. A Shortcuts action of its own (App Intents) needs a build step that isn't "
             "part of this release, so links are the way in for now.")
            .font(Theme::Typo::small)
            .foregroundStyle(Theme::ink3)
            .fixedSize(false, true)
            .padding(Edges::top, 4));
    // No top padding, so the block sits right under the last row above it.
    return VStack({HorizontalAlignment::leading, 4}, std::move(lines)).padding(EdgeInsets{0, 14, 12, 14});
}

// The hotkey field gets services.pauseHotkeys so recording can suspend the global hotkeys. The two
// rows with EmptyView carry text only.
View byHandSection(StageStore& store, const SettingsServices& services) {
    return SettingsSection(
        "By hand", std::nullopt,
        {
            SettingRow("Hotkey", "Starts or stops the show from any app.", "command", false,
                       HotkeyField(bindSetting(
                                       store, [](auto& s) -> auto& { return s.stageHotkey; }),
                                   services.pauseHotkeys)),
            SettingRow("\u2325-click the menu bar icon", "Starts or stops without opening the dropdown.",
                       "cursorarrow.click", false, EmptyView()),
            SettingRow("Shortcuts and links",
                       "Add an \u201COpen URLs\u201D action in Shortcuts, or use `open` in Terminal.", "link",
                       true, EmptyView()),
            cueLinkBlock(services),
        });
}

} // namespace

// Sections appear in exactly this order on the page.
View CuesPage(StageStore& store, const SettingsServices& services) {
    return SettingsPage(
        "Cues",
        "How a show starts. Corvelane watches the window list for the signs that sharing and "
        "recording leave on screen \u2014 it needs no Screen Recording permission and never looks "
        "at what's on your screen.",
        {automaticSection(store), StartWhenOpenSection(store), blindSpotSection(),
         byHandSection(store, services)});
}

} // namespace corvelane
