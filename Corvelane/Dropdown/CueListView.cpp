/*
 * Builds the home page's cue card from one of two row sources: the store's planned cues while no
 * show is live, or the current run sheet's records once a live show has one. Live rows fold
 * repeated kinds into one row and every hidden app into a single row. Planned rows carry a short
 * availability note when a cue that is on can't be used. rowView turns each Row into a numbered
 * line whose trailing part is an outcome badge if there is one, or else the note and a control
 * that edits the plan through the store.
 */
#include "Corvelane/Dropdown/CueListView.hpp"

#include "Corvelane/DesignKit/CueCard.hpp"
#include "Corvelane/DesignKit/CueNumber.hpp"
#include "Corvelane/DesignKit/Kicker.hpp"
#include "Corvelane/DesignKit/LampToggle.hpp"
#include "Corvelane/DesignKit/ShortNote.hpp"
#include "Corvelane/DesignKit/Theme.hpp"
#include "Corvelane/Dropdown/Joined.hpp"
#include "Corvelane/Dropdown/OutcomeBadge.hpp"
#include "Corvelane/Dropdown/StoreAction.hpp"
#include "CorvelaneCore/Effects/AppTarget.hpp"
#include "Platform/UI/Button.hpp"

#include <algorithm>
#include <variant>

namespace corvelane {

using namespace platform::ui;

namespace {

// One row per planned cue in the store's order, with the kind's raw value as id. Detail and
// outcome stay empty, so trailing shows the plan controls.
std::vector<CueListView::Row> plannedRows(const StageStore& store) {
    std::vector<CueListView::Row> rows;
    for (const PlannedCue& cue : store.plannedCues()) {
        CueListView::Row row{std::string(rawValue(cue.kind)),
                             cue.kind,
                             cue.title,
                             std::nullopt,
                             cue.on,
                             std::nullopt,
                             std::nullopt};
        // Notes are looked up only for cues that are on, so an off cue shows no note.
        if (cue.on) {
            // A kind the table does not know counts as ready.
            if (const auto found = store.availability().find(cue.kind); found != store.availability().end()) {
                if (const auto note = found->second.note()) {
                    row.note = CueListView::shortNote(*note);
                }
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Both Applied and Joined count here, both for choosing the apps row's outcome and for lighting a
// cue number.
bool isApplied(const CueOutcome& outcome) {
    return std::holds_alternative<CueOutcome::Applied>(outcome.value()) ||
           std::holds_alternative<CueOutcome::Joined>(outcome.value());
}

// Every hidden app folds into one row: the distinct names, the outcome that matters most.
CueListView::Row appsRow(const std::vector<CueRecord>& records) {
    std::vector<std::string> names;
    for (const CueRecord& record : records) {
        const auto target = AppTarget::parse(record.key.target);
        // A target that fails to parse adds an empty name, which still counts as one distinct
        // name.
        names.push_back(target ? target->name : std::string());
    }
    // Sorting before unique removes every duplicate. For example, records for B, A, B give the
    // names A, B and n = 2.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    const std::size_t n = names.size();

    std::string detail = joined(names, ", ", 3);
    // For example, five distinct names A to E give "A, B, C +2 more"; three or fewer names are all
    // listed with no suffix.
    if (n >= 4) {
        detail += " +" + std::to_string(n - 3) + " more";
    }

    // records must not be empty, since front() is read. liveRows calls this only when it has
    // collected at least one app record.
    CueOutcome outcome = records.front().outcome;
    const auto has = [&records](auto test) {
        return std::find_if(records.begin(), records.end(),
                            [&](const CueRecord& r) { return test(r.outcome); });
    };
    // Priority: any leftAlone record wins; failing that, the first applied or joined one; failing
    // that, the first record's outcome stays.
    if (const auto alone = has([](const CueOutcome& o) { return o == CueOutcome::leftAlone(); });
        alone != records.end()) {
        outcome = alone->outcome;
    } else if (const auto applied = has(isApplied); applied != records.end()) {
        outcome = applied->outcome;
    }
    // The apps row is always on, and its title counts distinct names, e.g. "Hide 1 app" or "Hide 4
    // apps".
    return {"apps",
            EffectKind::appHidden,
            "Hide " + std::to_string(n) + (n == 1 ? " app" : " apps"),
            detail,
            true,
            outcome,
            std::nullopt};
}

std::vector<CueListView::Row> liveRows(const RunSheet& sheet) {
    std::vector<CueListView::Row> rows;
    std::vector<CueRecord> apps;
    for (const CueRecord& record : sheet.cues) {
        const EffectKind kind = record.key.kind;
        // Hidden-app records are set aside here and merged into one row after the loop.
        if (kind == EffectKind::appHidden) {
            apps.push_back(record);
            continue;
        }
        // A later record of a kind wins; the row keeps its first id and title.
        const auto existing = std::find_if(rows.begin(), rows.end(),
                                           [kind](const CueListView::Row& row) { return row.kind == kind; });
        if (existing != rows.end()) {
            existing->outcome = record.outcome;
            continue;
        }
        // displayMode gets its own title here instead of the kind's title.
        rows.push_back({record.key.description(), kind,
                        kind == EffectKind::displayMode ? "Recording resolution" : std::string(title(kind)),
                        std::nullopt, true, record.outcome, std::nullopt});
    }
    if (!apps.empty()) {
        // The apps row goes just before the first row whose kind isn't desktopIcons, or at the end
        // if there is none. For example, [desktopIcons, doNotDisturb] becomes [desktopIcons, apps,
        // doNotDisturb], and [doNotDisturb, desktopIcons] becomes [apps, doNotDisturb,
        // desktopIcons].
        const auto after = std::find_if(rows.begin(), rows.end(), [](const CueListView::Row& row) {
            return row.kind != EffectKind::desktopIcons;
        });
        rows.insert(after, appsRow(apps));
    }
    return rows;
}

// The settings page that fixes what a note says.
SettingsTab fixingTab(EffectKind kind) {
    switch (kind) {
    case EffectKind::menuBarTidy:
        return SettingsTab::menuBar;
    case EffectKind::doNotDisturb:
        return SettingsTab::quiet;
    // Every other kind's note is fixed on the Switches tab.
    default:
        return SettingsTab::switches;
    }
}

// A cue number lights only while live and only for an outcome that is Applied, Joined or
// AlreadySo. Planned rows never light because they carry no outcome.
bool isLit(const CueListView::Row& row, bool live) {
    return live && row.outcome &&
           (isApplied(*row.outcome) || std::holds_alternative<CueOutcome::AlreadySo>(row.outcome->value()));
}

View trailing(const std::shared_ptr<StageStore>& store, const CueListView::Row& row) {
    // An outcome replaces the note and the toggle entirely, so rows built from a live run sheet
    // have no controls.
    if (row.outcome) {
        return OutcomeBadge{*row.outcome};
    }
    std::vector<View> parts;
    // The note is a plain button that opens the settings tab fixingTab picks for the row's kind.
    if (row.note) {
        parts.push_back(
            Button(onStore(store, [tab = fixingTab(row.kind)](StageStore& s) { s.openSettings(tab); }),
                   Text(*row.note).font(Theme::Typo::small).foregroundStyle(Theme::velvet))
                .buttonStyle(PlainButtonStyle()));
    }
    // The resolution row has no lamp; its button clears the planned resolution instead of toggling
    // a plan flag.
    if (row.kind == EffectKind::displayMode) {
        parts.push_back(Button(onStore(store,
                                       [](StageStore& s) {
                                           s.editSettings([](StageSettings& settings) {
                                               settings.plan.resolution.reset();
                                           });
                                       }),
                               Symbol("xmark.circle.fill").foregroundStyle(Theme::ink3))
                            .buttonStyle(PlainButtonStyle())
                            .accessibilityLabel("Remove recording resolution"));
    } else {
        // The store flips the plan flag behind the row; the new value itself is not needed.
        const auto flip = onStore(store, [kind = row.kind](StageStore& s) { s.togglePlan(kind); });
        // The getter reports the on value captured when the row was built; a flip shows only after
        // the store republishes.
        parts.push_back(
            LampToggle(Binding<bool>{[on = row.on] { return on; }, [flip](bool) { flip(); }}, row.title));
    }
    return HStack(std::move(parts));
}

View rowView(const std::shared_ptr<StageStore>& store, int n, const CueListView::Row& row, bool live) {
    // Room for both lines up front: growing a vector of one from a braced list trips GCC's bounds
    // warning at -O3.
    std::vector<View> text;
    text.reserve(2);
    text.push_back(Text(row.title)
                       .font(Theme::Typo::body)
                       .foregroundStyle(row.on ? Theme::ink : Theme::ink3)
                       .lineLimit(1));
    if (row.detail) {
        text.push_back(Text(*row.detail).font(Theme::Typo::small).foregroundStyle(Theme::ink3).lineLimit(1));
    }
    // Only two-line rows get the extra vertical padding, 3 points above and below beyond the
    // 28-point minimum height.
    return HStack({VerticalAlignment::center, Theme::Space::s},
                  {
                      CueNumber(n, isLit(row, live)),
                      VStack({HorizontalAlignment::leading, 1}, std::move(text)),
                      Spacer(4),
                      trailing(store, row),
                  })
        .padding(Edges::horizontal, 10)
        .frame(FrameLimits{.minHeight = 28})
        .padding(Edges::vertical, row.detail ? 3 : 0);
}

} // namespace

std::vector<CueListView::Row> CueListView::rows() const {
    const auto& current = store->show().current();
    // A live phase without a current run sheet still falls back to the planned rows.
    if (store->phase().isLive() && current) {
        return liveRows(*current);
    }
    return plannedRows(*store);
}

std::string CueListView::shortNote(const std::string& note) {
    // Forwards to the free shortNote, so the static member and the helper always give the same
    // text.
    return corvelane::shortNote(note);
}

CueListView::operator View() const {
    const bool live = store->phase().isLive();
    const std::vector<Row> list = rows();
    std::vector<View> cards;
    // Cue numbers start at 1. Rules go between cards only and are indented 44 points.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) {
            cards.push_back(Rectangle().fill(Theme::rule).frame(std::nullopt, 1).padding(Edges::leading, 44));
        }
        // Each card's id is its row id, so a row keeps its identity while rows are added or
        // removed around it.
        cards.push_back(rowView(store, int(i) + 1, list[i], live).id(list[i].id));
    }
    return VStack(
        {HorizontalAlignment::leading, 6},
        {
            HStack({VerticalAlignment::center},
                   {
                       Kicker(live ? "Cue list · set" : "Cue list", Theme::ink3),
                       Spacer(),
                       Button(onStore(store, [](StageStore& s) { s.openSettings(SettingsTab::stage); }),
                              Text("Edit…").font(Theme::Typo::small).foregroundStyle(Theme::light))
                           .buttonStyle(PlainButtonStyle()),
                   }),
            cueCard(VStack({HorizontalAlignment::center, 0}, std::move(cards)), 0, Theme::Radius::card),
        });
}

} // namespace corvelane
