/*
 * Builds the run sheets tab and the summary line shown on each card. RunSheetsPage keeps one piece
 * of view state, the id of the open sheet, and passes it to every card. header toggles that state,
 * sheetCard reads it to decide whether to add the detail columns, and onAppear seeds it. An open
 * card shows the cues it set and what was struck or put back. With no sheets, an empty card
 * replaces both the list and the clear button.
 */
#include "Corvelane/Settings/RunSheetsPage.hpp"

#include "Corvelane/DesignKit/CueCard.hpp"
#include "Corvelane/DesignKit/Kicker.hpp"
#include "Corvelane/DesignKit/Motion.hpp"
#include "Corvelane/DesignKit/QuietButtonStyle.hpp"
#include "Corvelane/DesignKit/Tag.hpp"
#include "Corvelane/DesignKit/Theme.hpp"
#include "Corvelane/Settings/SettingsPage.hpp"
#include "CorvelaneCore/Stage/Fmt.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/State.hpp"

#include <numbers>

namespace corvelane {

using namespace platform::ui;
using OpenSheet = std::optional<Uuid>;

namespace {

// Rows are numbered Q1, Q2 and so on by position in `records`, and keyed by record id.
View column(const std::string& title, const std::vector<CueRecord>& records) {
    std::vector<View> rows{Kicker(title, Theme::ink3)};
    for (std::size_t i = 0; i < records.size(); ++i) {
        const CueRecord& record = records[i];
        // A problem outcome takes precedence: problem gives velvet, leftAlone gives light,
        // anything else ink3. The short label is shown, and the full label appears as help.
        const Color tint = record.outcome.isProblem()                  ? Theme::velvet
                           : record.outcome == CueOutcome::leftAlone() ? Theme::light
                                                                       : Theme::ink3;
        rows.push_back(
            HStack({VerticalAlignment::center, 6},
                   {Text("Q" + std::to_string(i + 1))
                        .font(Theme::Typo::cue)
                        .foregroundStyle(Theme::ink3)
                        .frame(24, std::nullopt, Alignment::leading),
                    Text(record.title).font(Theme::Typo::small).foregroundStyle(Theme::ink).lineLimit(1),
                    Spacer(4),
                    Text(record.outcome.shortLabel())
                        .font(Theme::Typo::small)
                        .foregroundStyle(tint)
                        .lineLimit(1)
                        .help(record.outcome.label())})
                .id(record.id.text()));
    }
    // maxWidth infinity lets the column take the width it is offered, with its rows aligned
    // leading.
    return VStack({HorizontalAlignment::leading, 4}, std::move(rows))
        .frame(FrameLimits{.maxWidth = infinity, .alignment = Alignment::leading});
}

View header(const RunSheet& sheet, TimePoint now, bool isOpen, const State<OpenSheet>& open, Scope& scope) {
    // A sheet recovered at launch gets a back-arrow symbol in light instead of the masks in ink2.
    const bool recovered = sheet.reason == EndReason::recovered;
    std::vector<View> items{
        Symbol(recovered ? "arrow.uturn.backward.circle" : "theatermasks")
            .font(Font::system(14))
            .foregroundStyle(recovered ? Theme::light : Theme::ink2)
            .frame(20, std::nullopt),
        VStack({HorizontalAlignment::leading, 2},
               {Text(sheet.how).font(Theme::Typo::bodyStrong).foregroundStyle(Theme::ink).lineLimit(1),
                Text(runSheetSummary(sheet, now))
                    .font(Theme::Typo::small)
                    .foregroundStyle(Theme::ink3)
                    .lineLimit(1)}),
        Spacer(),
    };
    // Each tag appears only for a count of one or more. "left alone" stays the same for any count,
    // while issues are pluralised: 1 issue, 3 issues.
    if (const int leftAlone = sheet.leftAlone(); leftAlone >= 1) {
        items.push_back(
            Tag(std::to_string(leftAlone) + " left alone", "hand.raised", Theme::light, Theme::lightSoft));
    }
    if (const int problems = sheet.problems(); problems >= 1) {
        items.push_back(Tag(std::to_string(problems) + (problems == 1 ? " issue" : " issues"), std::nullopt,
                            Theme::velvet, Theme::velvetSoft));
    }
    // Animated under a key unique to each sheet, reaching a quarter turn (pi/2) when open and 0
    // when closed, so each chevron turns on its own.
    const double turn = scope.animate("chevron." + sheet.id.text(), isOpen ? std::numbers::pi / 2 : 0);
    items.push_back(Symbol("chevron.right")
                        .font(Font::system(10, FontWeight::bold))
                        .foregroundStyle(Theme::ink3)
                        .rotationEffect(Angle{turn}));
    // Copied out so the closure holds its own id rather than a reference into the sheet.
    const Uuid id = sheet.id;
    return Button(
               [open, id] {
                   // Clicking the open card's header closes it, and clicking another opens that
                   // card instead. Since the state is a single optional id, at most one card is
                   // open.
                   withAnimation(Motion::unlessReduced(Motion::snappy),
                                 [&] { open.set(open.get() == id ? OpenSheet() : OpenSheet(id)); });
               },
               HStack({VerticalAlignment::center, Theme::Space::m}, std::move(items))
                   .padding(12)
                   .contentShape(RectangleShape()))
        .buttonStyle(PlainButtonStyle());
}

View sheetCard(const RunSheet& sheet, TimePoint now, const State<OpenSheet>& open, Scope& scope) {
    // A card is open when the shared state holds this sheet's id.
    const bool isOpen = open.get() == sheet.id;
    std::vector<View> card{header(sheet, now, isOpen, open, scope)};
    if (isOpen) {
        std::vector<View> columns;
        // The Set column is skipped when no cues were set. The second column is always added,
        // titled "Put back at launch" for a recovered sheet and "Struck" otherwise.
        if (!sheet.cues.empty()) {
            columns.push_back(column("Set", sheet.cues));
        }
        columns.push_back(
            column(sheet.reason == EndReason::recovered ? "Put back at launch" : "Struck", sheet.strike));
        // A one-point rule separates the header from the detail columns.
        card.push_back(Rectangle().fill(Theme::rule).frame(std::nullopt, 1));
        card.push_back(HStack({VerticalAlignment::top, Theme::Space::l}, std::move(columns)).padding(12));
    }
    return cueCard(VStack({HorizontalAlignment::leading, 0}, std::move(card)), 0, Theme::Radius::card);
}

// Shown instead of every card when there are no sheets; 40 points of vertical padding give it
// height.
View emptyCard() {
    return cueCard(VStack({HorizontalAlignment::center, Theme::Space::s},
                          {Symbol("list.bullet.clipboard")
                               .font(Font::system(30, FontWeight::light))
                               .foregroundStyle(Theme::ink3),
                           Text("No shows yet").font(Theme::Typo::titleSmall).foregroundStyle(Theme::ink),
                           Text("When you share or record your screen, the show's run sheet appears here.")
                               .font(Theme::Typo::small)
                               .foregroundStyle(Theme::ink3)})
                       .frame(FrameLimits{.maxWidth = infinity})
                       .padding(Edges::vertical, 40),
                   Theme::Space::l, Theme::Radius::card);
}

} // namespace

std::string runSheetSummary(const RunSheet& sheet, TimePoint now,
                            const platform::runtime::DateFormatting::Locale& locale) {
    // A finished sheet with a reason gives "time · duration · reason". A recovered sheet omits the
    // duration, giving "time · reason".
    std::string text = platform::runtime::DateFormatting::relativeDateTime(sheet.startedAt, now, locale);
    const bool recovered = sheet.reason == EndReason::recovered;
    if (const auto duration = sheet.duration(); duration && !recovered) {
        text += " \u00B7 " + Fmt::duration(*duration);
    }
    // A sheet with no reason gets no final part.
    if (sheet.reason) {
        text += " \u00B7 " + std::string(label(*sheet.reason));
    }
    return text;
}

View RunSheetsPage(StageStore& store) {
    StageStore* s = &store;
    // The scope keeps the open-sheet id under the key "open", starting at none.
    return StatefulView([s](Scope& scope) {
        const auto open = scope.state<OpenSheet>("open", std::nullopt);
        const auto& sheets = s->show().sheets();
        View content;
        if (sheets.empty()) {
            content = emptyCard();
        } else {
            std::vector<View> cards;
            for (const RunSheet& sheet : sheets) {
                // Cards follow the order in which the store returns the sheets, and each gets the
                // store's current time.
                cards.push_back(sheetCard(sheet, s->now(), open, scope).id(sheet.id.text()));
            }
            // The clear button is added only alongside at least one card, so it never appears on
            // the empty page.
            cards.push_back(HStack({Spacer(), Button("Clear run sheets", [s] {
                                                  s->clearSheets();
                                              }).buttonStyle(QuietButtonStyle(true, Theme::velvet))}));
            content = VStack({HorizontalAlignment::center, Theme::Space::s}, std::move(cards));
        }
        return SettingsPage("Run sheets",
                            "Every show, what it changed and what it put back. Kept on this Mac only.",
                            {content})
            .onAppear([s, open] {
                // Seeding happens only while no card is open, so an already open card stays open.
                if (open.get()) {
                    return;
                }
                // The sheet recovered at launch comes before the front of the list. With neither a
                // recovered sheet nor any sheets, nothing opens.
                if (const auto& recovered = s->recovered()) {
                    open.set(recovered->id);
                } else if (!s->show().sheets().empty()) {
                    open.set(s->show().sheets().front().id);
                }
            });
    });
}

} // namespace corvelane
