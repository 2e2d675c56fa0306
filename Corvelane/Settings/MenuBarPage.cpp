#include "Corvelane/Settings/MenuBarPage.hpp"

#include "Corvelane/DesignKit/LampToggle.hpp"
#include "Corvelane/DesignKit/Theme.hpp"
#include "Corvelane/Settings/SettingsBinding.hpp"
#include "Corvelane/Settings/SettingsPage.hpp"
#include "Corvelane/Settings/StepRow.hpp"

#include <functional>

namespace corvelane {

using namespace platform::ui;

namespace {

// The status item's idle glyph, 18 × 16, as a template in the ink colour: a stage opening framed
// by a swagged valance and two gathered curtains.
View idleGlyph() {
    // Drawn piece by piece, so overlapping pieces never cut holes in each other.
    const auto piece = [](std::function<void(Path&, const std::function<Point(double, double)>&)> draw) {
        return PathShape([draw](const Rect& r) {
                   Path p;
                   draw(p, [&r](double x, double y) { return Point{r.minX() + x, r.minY() + y}; });
                   return p.close();
               })
            .fill(Theme::ink);
    };
    const View valance = piece([](Path& p, const auto& at) {
        p.move(at(1.5, 1.5)).line(at(16.5, 1.5)).line(at(16.5, 4.2));
        p.quadCurve(at(9, 4.6), at(12.8, 6)).quadCurve(at(1.5, 4.2), at(5.2, 6));
    });
    const View left = piece([](Path& p, const auto& at) {
        p.move(at(1.5, 3)).line(at(5.6, 4.6)).quadCurve(at(3.4, 14.5), at(3.6, 9)).line(at(1.5, 14.5));
    });
    const View right = piece([](Path& p, const auto& at) {
        p.move(at(16.5, 3)).line(at(12.4, 4.6)).quadCurve(at(14.6, 14.5), at(14.4, 9)).line(at(16.5, 14.5));
    });
    return ZStack({RoundedRectangle(2.5).stroke(Theme::ink, 1.2), valance, left, right})
        .frame(18, 16)
        .accessibilityElement()
        .accessibilityLabel("Corvelane");
}

View strip() {
    return HStack({VerticalAlignment::center, 10},
                  {
                      Symbol("cloud").foregroundStyle(Theme::ink3),
                      Symbol("bubble.left").foregroundStyle(Theme::ink3),
                      Symbol("chart.bar").foregroundStyle(Theme::ink3),
                      Symbol("chevron.compact.left")
                          .font(Font::system(12, FontWeight::bold))
                          .foregroundStyle(Theme::light),
                      idleGlyph(),
                      Spacer(),
                      Symbol("wifi"),
                      Symbol("switch.2"),
                      Text("Wed 15:42").font(Theme::Typo::small),
                  })
        .font(Font::system(12))
        .foregroundStyle(Theme::ink2);
}

} // namespace

View MenuBarDiagram() {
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

View MenuBarPage(StageStore& store) {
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
