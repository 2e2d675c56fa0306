/*
 * Builds the Updates settings pane as a titled, rounded box of three rows with hairlines between
 * them, reading everything from an UpdateModel. The toggle and the button write back through the
 * model, so the pane holds no state of its own. The version, caption and status texts are computed
 * each time UpdateSettingsView runs.
 */
#include "OstrelKit/UpdateUI/UpdateSettingsView.hpp"

#include "OstrelKit/UpdateUI/SystemStyle.hpp"
#include "OstrelKit/UpdateUI/UpdateTexts.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ControlLook.hpp"
#include "Platform/UI/Toggle.hpp"

namespace ostrel {

using namespace platform::ui;

namespace {

// A grouped form's box and its hairlines between rows.
const platform::ui::Color boxFill = platform::ui::Color::dynamic(platform::ui::Color::rgb(1, 1, 1, 0.55),
                                                                 platform::ui::Color::rgb(1, 1, 1, 0.05));
const platform::ui::Color boxEdge = platform::ui::Color::dynamic(platform::ui::Color::rgb(0, 0, 0, 0.08),
                                                                 platform::ui::Color::rgb(1, 1, 1, 0.08));

// Each row's content gets 8 points above and below and 10 at the sides, and is stretched to the
// full width with its content held at the leading edge.
View formRow(View content) {
    return content.padding(EdgeInsets{8, 10, 8, 10})
        .frame(FrameLimits{.maxWidth = infinity, .alignment = Alignment::leading});
}

// The line is one point tall and inset 10 points on each side, the same as a row's side padding,
// so it lines up with the row text.
View hairline() {
    return Rectangle().fill(SystemColor::separator).frame(std::nullopt, 1).padding(Edges::horizontal, 10);
}

} // namespace

View UpdateSettingsView(UpdateModel& model) {
    // The closures capture a raw pointer, so `model` must outlive the view and every binding and
    // button made here.
    UpdateModel* m = &model;
    const Binding<bool> automatic{[m] { return m->automaticallyDownloads(); },
                                  [m](bool on) { m->setAutomaticallyDownloads(on); }};
    const std::string automaticTitle = "Download and install updates automatically";
    // The switch row gives the toggle automaticTitle as its label and hides it, so the words
    // appear only once on screen. The status row turns the phase and the last check into one
    // sentence measured against the model's clock.
    const View box =
        VStack(
            {HorizontalAlignment::leading, 0},
            {formRow(HStack({Text("Version"), Spacer(),
                             Text(model.currentVersion()).foregroundStyle(platform::ui::Color::secondary)})),
             hairline(),
             formRow(VStack(
                 {HorizontalAlignment::leading, 4},
                 {HStack({Text(automaticTitle), Spacer(), Toggle(automaticTitle, automatic).labelsHidden()}),
                  Text("New versions download in the background and install when you quit " +
                       model.appName() + ".")
                      .font(SystemFont::caption)
                      .foregroundStyle(platform::ui::Color::secondary)
                      .fixedSize(false, true)})),
             hairline(),
             formRow(HStack({Text(UpdateTexts::status(model.phase(), model.lastChecked(), model.now()))
                                 .font(SystemFont::callout)
                                 .foregroundStyle(platform::ui::Color::secondary),
                             Spacer(), Button("Check Now", [m] { m->check(true); })}))})
            .background(RoundedRectangle(6).fill(boxFill))
            .overlay(RoundedRectangle(6).strokeBorder(boxEdge, 1));
    // The header, the box and a zero-length spacer stack 8 points apart inside 20 points of
    // padding. The frame is at least 420 by 260, may grow without limit and pins the stack to the
    // top.
    return VStack({HorizontalAlignment::leading, 8}, {Text("Updates")
                                                          .font(Font::system(13, FontWeight::bold))
                                                          .accessibilityAddTraits(AccessibilityTrait::header),
                                                      box, Spacer(0)})
        .font(SystemFont::body)
        .padding(20)
        .frame(FrameLimits{.minWidth = 420,
                           .maxWidth = infinity,
                           .minHeight = 260,
                           .maxHeight = infinity,
                           .alignment = Alignment::top})
        .background(View(SystemColor::windowBackground));
}

} // namespace ostrel
