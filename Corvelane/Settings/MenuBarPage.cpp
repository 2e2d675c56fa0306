/*
 * Builds the menu bar settings tab and a static picture of a menu bar. The page has three
 * sections: two toggles written into the store through bindSetting, numbered set-up steps under
 * the diagram, and explanatory text. MenuBarDiagram is strip() padded, given a rounded background
 * and a caption overlaid below. It reads no state, so it renders identically every time.
 */
#include "Corvelane/Settings/MenuBarPage.hpp"

#include "Corvelane/DesignKit/LampToggle.hpp"
#include "Corvelane/DesignKit/MenuGlyphOutline.hpp"
#include "Corvelane/DesignKit/Theme.hpp"
#include "Corvelane/Settings/SettingsBinding.hpp"
#include "Corvelane/Settings/SettingsPage.hpp"
#include "Corvelane/Settings/StepRow.hpp"

namespace corvelane {

using namespace platform::ui;

namespace {

// The three dimmed symbols before the bold chevron stand for the icons a show hides. The chevron
// stands for the divider, and the glyph after it for the app's icon.
View strip() {
    // The Spacer pushes the remaining system symbols and the fixed clock text to the trailing
    // edge, so the leading group stays together on the left.
    return HStack({VerticalAlignment::center, 10},
                  {
                      Symbol("cloud").foregroundStyle(Theme::ink3),
                      Symbol("bubble.left").foregroundStyle(Theme::ink3),
                      Symbol("chart.bar").foregroundStyle(Theme::ink3),
                      Symbol("chevron.compact.left")
                          .font(Font::system(12, FontWeight::bold))
                          .foregroundStyle(Theme::light),
                      // The status item's own glyph, idle, in the template look.
                      MenuGlyphView(false, false, Theme::ink),
                      Spacer(),
                      Symbol("wifi"),
                      Symbol("switch.2"),
                      Text("Wed 15:42").font(Theme::Typo::small),
                  })
        .font(Font::system(12))
        .foregroundStyle(Theme::ink2);
}

} // namespace

// The view is collapsed into one accessibility element carrying a single label, so the icons and
// clock text are not read one by one.
View MenuBarDiagram() {
    // Height is fixed at 26 and width is left free. The caption is anchored bottom-leading and
    // offset 8 across and 14 down, below the strip, and the 12 points of bottom padding reserve
    // room for it.
    return strip()
        .padding(Edges::horizontal, 10)
        .frame(std::nullopt, 26)
        .background(RoundedRectangle(6).fill(Theme::well))
        .overlay(Text("hidden during a show \u2191")
                     .font(Font::system(9.5))
                     .foregroundStyle(Theme::light)
                     .offset(8, 14),
                 Alignment::bottomLeading)
        .padding(Edges::bottom, 12)
        .accessibilityElement()
        .accessibilityLabel("Diagram: icons to the left of the divider are hidden during a show");
}

// Across all sections of this page, the fourth SettingRow argument is true only on each section's
// final row.
View MenuBarPage(StageStore& store) {
    // Each toggle binds directly to a settings field: the lambdas return a reference, one to
    // menuBarDivider at the top level and one to tidyMenuBar inside plan.
    return SettingsPage(
        "Menu bar",
        "Corvelane adds a small divider to your menu bar. Icons to its left disappear during a show \u2014 "
        "or "
        "whenever you click the divider.",
        {
            SettingsSection(
                "Divider", std::nullopt,
                {SettingRow("Show the divider", "Needed for \u201CTidy the menu bar\u201D.",
                            "chevron.compact.left", false,
                            LampToggle(bindSetting(
                                           store, [](auto& s) -> auto& { return s.menuBarDivider; }),
                                       "Menu bar divider")),
                 SettingRow("Tidy during shows", std::nullopt, "theatermasks", true,
                            LampToggle(bindSetting(
                                           store, [](auto& s) -> auto& { return s.plan.tidyMenuBar; }),
                                       "Tidy during shows"))}),
            SettingsSection(
                "Set it up once", std::nullopt,
                {VStack(
                     {HorizontalAlignment::leading, Theme::Space::m},
                     {MenuBarDiagram(),
                      StepRow(1, "Turn on the divider. It appears just left of Corvelane's icon."),
                      StepRow(
                          2,
                          "Hold \u2318 and drag the icons you'd rather not show to the left of the divider."),
                      StepRow(
                          3,
                          "That's it. During a show they're pushed out of sight; click the divider to hide "
                          "or show them any time.")})
                     .padding(14)}),
            SettingsSection(
                "Good to know", std::nullopt,
                {VStack({HorizontalAlignment::leading, 6},
                        {Text("This is the long-standing spacer technique: the divider simply grows wide and "
                              "pushes "
                              "the icons on its left off the edge. It uses no private APIs and needs no "
                              "Accessibility permission.")
                             .fixedSize(false, true),
                         Text("Icons macOS keeps on the right (Control Center, the clock) can't be moved "
                              "left of the "
                              "divider. On a MacBook with a notch, crowded icons may already be hiding "
                              "behind it.")
                             .fixedSize(false, true)})
                     .font(Theme::Typo::small)
                     .foregroundStyle(Theme::ink2)
                     .padding(14)}),
        });
}

} // namespace corvelane
