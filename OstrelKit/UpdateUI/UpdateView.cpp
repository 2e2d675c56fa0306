/*
 * Builds the update window's content from an UpdateModel: an icon, a headline from UpdateTexts, a
 * detail for the current phase and a button row for the current phase, stacked and centred. detail
 * and buttons each test the phase in turn and fall through to a default. Every button either calls
 * the model or closes the window through WindowHost by updateWindowID.
 */
#include "OstrelKit/UpdateUI/UpdateView.hpp"

#include "OstrelKit/Ostrel/Ostrel.hpp"
#include "OstrelKit/Ostrel/WindowHost.hpp"
#include "OstrelKit/UpdateUI/AppIconView.hpp"
#include "OstrelKit/UpdateUI/SystemStyle.hpp"
#include "OstrelKit/UpdateUI/UpdateTexts.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ControlLook.hpp"
#include "Platform/UI/ProgressView.hpp"

namespace ostrel {

using namespace platform::ui;
using P = UpdaterPhase;

namespace {

// Closes only the hosted window. It makes no call on the model, so the updater's phase is
// untouched.
void closeWindow() {
    WindowHost::close(updateWindowID);
}

// Every line shown; in a window cut to a small screen's height, the notes scroll in the room left.
View notes(const UpdateModel& model, const UpdateFeed& feed) {
    // Without release notes, the text falls back to the current version, for example "You have
    // 1.3.". The text grows vertically to fit inside the scroll view.
    return ScrollView(Axis::vertical, Text(feed.notes.value_or("You have " + model.currentVersion() + "."))
                                          .font(SystemFont::callout)
                                          .foregroundStyle(platform::ui::Color::secondary)
                                          .multilineTextAlignment(TextAlignment::center)
                                          .fixedSize(false, true)
                                          .frame(FrameLimits{.maxWidth = infinity}));
}

View detail(const UpdateModel& model) {
    const P& phase = model.phase();
    const std::string app = model.appName();
    if (const auto* available = phase.as<P::Available>()) {
        std::vector<View> parts{notes(model, available->feed)};
        // When the app can't replace itself in place, an orange caption asks the user to move it
        // to the Applications folder.
        if (!model.canInstallInPlace()) {
            parts.push_back(Text("Move " + app + " to your Applications folder to get updates automatically.")
                                .font(SystemFont::caption)
                                .foregroundStyle(SystemColors::orange)
                                .multilineTextAlignment(TextAlignment::center)
                                .fixedSize(false, true));
        }
        return VStack({HorizontalAlignment::center, 14}, std::move(parts));
    }
    if (const auto* downloading = phase.as<P::Downloading>()) {
        // A determinate bar, 260 points wide, shows the download's fraction.
        return ProgressView(downloading->fraction).frame(260, std::nullopt);
    }
    if (const auto* ready = phase.as<P::Ready>()) {
        return VStack(
            {HorizontalAlignment::center, 14},
            {notes(model, ready->feed), Text("It installs automatically the next time you quit " + app + ".")
                                            .font(SystemFont::callout)
                                            .foregroundStyle(platform::ui::Color::secondary)
                                            .multilineTextAlignment(TextAlignment::center)
                                            .fixedSize(false, true)});
    }
    if (const auto* failed = phase.as<P::Failed>()) {
        return Text(failed->message)
            .foregroundStyle(platform::ui::Color::secondary)
            .multilineTextAlignment(TextAlignment::center)
            .fixedSize(false, true);
    }
    if (phase.is<P::UpToDate>()) {
        return Text(app + " " + model.currentVersion() + " is the newest version.")
            .foregroundStyle(platform::ui::Color::secondary);
    }
    return ProgressView(); // idle and checking
}

View defaultButton(std::string title, std::function<void()> action) {
    return Button(std::move(title), std::move(action))
        .buttonStyle(BorderedProminentButtonStyle())
        .keyboardShortcut(KeyboardShortcut::defaultAction);
}

View later() {
    return Button("Later", closeWindow).buttonStyle(BorderedButtonStyle());
}

View buttons(UpdateModel& model) {
    const P& phase = model.phase();
    UpdateModel* m = &model;
    if (const auto* available = phase.as<P::Available>()) {
        // The feed is copied by value, so the button's action still has it after the phase has
        // changed.
        const UpdateFeed feed = available->feed;
        // Download & Install needs three things: a download entry, an in-place install and a
        // public key. If any one is missing, the button opens the feed's page instead.
        if (feed.download && model.canInstallInPlace() && model.hasPublicKey()) {
            return HStack({later(), defaultButton("Download & Install", [m, feed] { m->download(feed); })});
        }
        return HStack({later(), defaultButton("Open Download Page", [m, url = feed.url] {
                           // Anything but a web address that names a host only closes the window.
                           openWebPage(url, m->startDetached());
                           closeWindow();
                       })});
    }
    // No buttons are shown while downloading.
    if (phase.is<P::Downloading>()) {
        return EmptyView();
    }
    if (phase.is<P::Ready>()) {
        return HStack({later(), defaultButton("Restart Now", [m] { m->installAndRelaunch(); })});
    }
    // Up to date, failed, idle and checking all end here, with a single OK that closes the window.
    return HStack({defaultButton("OK", closeWindow)});
}

} // namespace

// The padding is 30 points on top, 26 at the sides and 20 below, and the width fills the window.
View UpdateView(UpdateModel& model) {
    return VStack({HorizontalAlignment::center, 14},
                  {AppIconView(64),
                   // A version of any length keeps the headline to three lines, its end in sight.
                   Text(UpdateTexts::headline(model.phase(), model.appName()))
                       .font(Font::system(18, FontWeight::bold))
                       .multilineTextAlignment(TextAlignment::center)
                       .lineLimit(3)
                       .truncationMode(TruncationMode::middle)
                       .fixedSize(false, true),
                   detail(model), buttons(model).padding(Edges::top, 4)})
        .padding(EdgeInsets{30, 26, 20, 26})
        .frame(FrameLimits{.maxWidth = infinity})
        .background(View(SystemColor::windowBackground));
}

} // namespace ostrel
