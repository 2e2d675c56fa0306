/*
 * Builds the three layout views of the settings pages, which callers nest in order: a page holds
 * sections, a section holds a card of rows, and each row lays out its text and control. The caller
 * passes `last` for a card's final row so that row drops its divider. An absent optional string
 * adds no view at all, so a row without detail or symbol simply has fewer children.
 */
#include "Corvelane/Settings/SettingsPage.hpp"

#include "Corvelane/DesignKit/CueCard.hpp"
#include "Corvelane/DesignKit/Kicker.hpp"
#include "Corvelane/DesignKit/Theme.hpp"

namespace corvelane {

using namespace platform::ui;

namespace {
// Shared by the row's horizontal padding and the divider's leading inset, so the hairline starts
// where the row's content does.
constexpr double rowInset = 14;
}

View SettingsPage(std::string title, std::string subtitle, std::vector<View> content) {
    const View heading =
        VStack({HorizontalAlignment::leading, 4},
               {Text(std::move(title))
                    .textCase(TextCase::uppercase)
                    .font(Font::system(24, FontWeight::heavy).withWidth(FontWidth::condensed))
                    .tracking(1.5)
                    .foregroundStyle(Theme::ink),
                Text(std::move(subtitle))
                    .font(Theme::Typo::small)
                    .foregroundStyle(Theme::ink2)
                    .fixedSize(false, true)});
    // The heading comes first and the sections are moved in after it, so heading and sections
    // share one stack with the large theme spacing between them.
    std::vector<View> stack{heading};
    stack.insert(stack.end(), std::make_move_iterator(content.begin()),
                 std::make_move_iterator(content.end()));
    // The unbounded max width with leading alignment makes the page fill the scroll view's width
    // and keeps short content on the left.
    const View page = VStack({HorizontalAlignment::leading, Theme::Space::l}, std::move(stack))
                          .padding(Theme::Space::xl)
                          .frame(FrameLimits{.maxWidth = infinity, .alignment = Alignment::leading});
    return ScrollView(Axis::vertical, page).background(View(Theme::canvas));
}

View SettingsSection(std::string title, std::optional<std::string> footer, std::vector<View> content) {
    // The card's rows sit in a zero-spacing stack, so only each row's own padding and hairline
    // separate them.
    std::vector<View> stack{
        Kicker(std::move(title), Theme::ink3),
        cueCard(VStack({HorizontalAlignment::leading, 0}, std::move(content))
                    .frame(FrameLimits{.maxWidth = infinity, .alignment = Alignment::leading}),
                0, Theme::Radius::card),
    };
    // With no footer, the section is just the caption and the card.
    if (footer) {
        stack.push_back(Text(std::move(*footer))
                            .font(Theme::Typo::small)
                            .foregroundStyle(Theme::ink3)
                            .fixedSize(false, true));
    }
    return VStack({HorizontalAlignment::leading, Theme::Space::s}, std::move(stack));
}

View SettingRow(std::string title, std::optional<std::string> detail, std::optional<std::string> symbol,
                bool last, View control) {
    std::vector<View> text{Text(std::move(title)).font(Theme::Typo::body).foregroundStyle(Theme::ink)};
    if (detail) {
        text.push_back(Text(std::move(*detail))
                           .font(Theme::Typo::small)
                           .foregroundStyle(Theme::ink3)
                           .fixedSize(false, true));
    }
    std::vector<View> row;
    // A fixed 18-point column keeps the titles of rows that have a symbol aligned, whatever the
    // symbol's width.
    if (symbol) {
        row.push_back(Symbol(std::move(*symbol))
                          .font(Font::system(12, FontWeight::semibold))
                          .foregroundStyle(Theme::ink2)
                          .frame(18, std::nullopt));
    }
    row.push_back(VStack({HorizontalAlignment::leading, 2}, std::move(text)));
    // The spacer takes the free width, which pushes the control to the trailing edge.
    row.push_back(Spacer());
    row.push_back(std::move(control));
    std::vector<View> stack{HStack({VerticalAlignment::center, Theme::Space::m}, std::move(row))
                                .padding(Edges::horizontal, rowInset)
                                .padding(Edges::vertical, 9)};
    // The 1-point hairline is inset by rowInset and left off the last row, so a card never ends
    // with a rule.
    if (!last) {
        stack.push_back(
            Rectangle().fill(Theme::rule).frame(std::nullopt, 1).padding(Edges::leading, rowInset));
    }
    return VStack({HorizontalAlignment::center, 0}, std::move(stack));
}

} // namespace corvelane
