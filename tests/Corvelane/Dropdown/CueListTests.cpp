// The cue list: the plan while no show is live, what the show did while one is, and the short notes.
#include "Corvelane/Dropdown/CueListView.hpp"
#include "DropdownScenes.hpp"

#include <gtest/gtest.h>

namespace corvelane {
namespace {

using namespace platform::ui;
using namespace testkit;
using Row = CueListView::Row;

TEST(CueList, AShortNoteNamesTheFixOrCutsTheNote) {
    const std::pair<std::string, std::string> cases[] = {
        {"Add the two Corvelane shortcuts (Settings › Quiet)", "Needs setup"},
        {"Turn on the Divider first", "Needs setup"},
        {"Set Up the backdrop", "Needs setup"},
        {"Allow Corvelane to control System Events", "Needs permission"},
        {"Allow Corvelane in System Settings › Privacy & Security › Accessibility", "Needs permission"},
        {"Grant PERMISSION", "Needs permission"},
        {"No microphone", "No microphone"},
        {"The Microphone is busy", "No microphone"},
        {"Twenty-two characters!", "Twenty-two characters!"},
        {"Twenty-three characters", "Twenty-three characte…"},
        {"Display 2 has gone away for now", "Display 2 has gone aw…"},
        // Characters, not bytes: each emoji, accented letter and flag is one.
        {"Café 👩‍👩‍👧 🇫🇷 déjà vu, très bien",
         "Café 👩‍👩‍👧 🇫🇷 déjà vu, trè…"},
        {"Café 👩‍👩‍👧 🇫🇷 déjà vu", "Café 👩‍👩‍👧 🇫🇷 déjà vu"},
        {"", ""},
    };
    for (const auto& [note, shown] : cases) {
        // Matching ignores case, as "Grant PERMISSION" and "The Microphone is busy" show. A note
        // that matches no rule, like the display one, is cut instead.
        EXPECT_EQ(CueListView::shortNote(note), shown) << note;
    }
}

TEST(CueList, ThePlanWithEverythingOffHasOnlyDarkLamps) {
    StageSettings settings = StageStore::demoSettings();
    settings.plan = StagePlan{};
    // Every flag is set false by name after the reset, so the test does not rest on StagePlan's
    // own defaults.
    settings.plan.hideDesktopIcons = settings.plan.hideDock = settings.plan.hideOtherApps = false;
    settings.plan.tidyMenuBar = settings.plan.backdrop = settings.plan.darkMode = false;
    settings.plan.doNotDisturb = settings.plan.muteAlerts = settings.plan.keepAwake = false;
    auto mac = demoMac();
    // An effect the plan does not use must not produce a note, even when it is not ready.
    mac->availabilityOverrides = {
        {EffectKind::dockAutohide, Availability::needsPermission("Allow Corvelane")}};
    auto store = StageStore::demo(demoMoment(), std::nullopt, settings, mac, false);

    const std::vector<Row> rows = CueListView{store}.rows();
    // Rows are listed for effects the plan leaves alone too, so all nine appear with everything
    // off.
    ASSERT_EQ(rows.size(), 9u);
    for (const Row& row : rows) {
        EXPECT_FALSE(row.on) << row.title;
        EXPECT_FALSE(row.note) << row.title << ": an effect the plan leaves alone needs nothing";
        EXPECT_FALSE(row.outcome) << row.title;
    }
    // The first row is desktop icons, off, with no detail, outcome or note.
    EXPECT_EQ(rows[0], (Row{"desktopIcons", EffectKind::desktopIcons, "Hide desktop icons", std::nullopt,
                            false, std::nullopt, std::nullopt}));
    Dropdown dropdown(store);
    // The lamp reads Off, and no Needs permission control appears for the unused dockAutohide.
    EXPECT_EQ(dropdown.find("Hide the Dock")->value, "Off");
    EXPECT_FALSE(dropdown.find("Needs permission"));
}

TEST(CueList, APlannedEffectThatIsNotReadySaysSoAndOpensThePageThatFixesIt) {
    // Setup notes open the tab their note names (quiet, menuBar); permission and unavailable notes
    // both open the switches tab.
    const std::tuple<EffectKind, Availability, SettingsTab> cases[] = {
        {EffectKind::doNotDisturb,
         Availability::needsSetup("Add the two Corvelane shortcuts (Settings › Quiet)"), SettingsTab::quiet},
        {EffectKind::menuBarTidy,
         Availability::needsSetup("Turn on the menu bar divider (Settings › Menu Bar)"),
         SettingsTab::menuBar},
        {EffectKind::dockAutohide, Availability::needsPermission("Allow Corvelane to control System Events"),
         SettingsTab::switches},
        {EffectKind::keepAwake, Availability::unavailable("Power management is busy right now"),
         SettingsTab::switches},
    };
    for (const auto& [kind, availability, tab] : cases) {
        SCOPED_TRACE(std::string(rawValue(kind)));
        auto mac = demoMac();
        mac->availabilityOverrides = {{kind, availability}};
        StageSettings settings = StageStore::demoSettings();
        // With keepAwake, this plans all four case kinds, so the overridden effect is always a
        // planned one.
        settings.plan.doNotDisturb = settings.plan.tidyMenuBar = settings.plan.hideDock = true;
        settings.plan.keepAwake = true;
        auto store = StageStore::demo(demoMoment(), std::nullopt, settings, mac, false);
        // The expected note comes from shortNote rather than being written out, so these cases
        // test where the note leads, not its wording.
        const std::string shown = CueListView::shortNote(*availability.note());

        const std::vector<Row> rows = CueListView{store}.rows();
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.kind == kind; });
        ASSERT_NE(row, rows.end());
        EXPECT_EQ(row->note, shown);
        // Only the overridden effect is unready, so exactly one row carries a note.
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const Row& r) { return r.note.has_value(); }),
                  1);

        Dropdown dropdown(store);
        // The short note itself is the clickable label that opens the fixing tab.
        ASSERT_TRUE(dropdown.click(shown));
        EXPECT_EQ(store->settingsTab(), tab);
        // Clicking the note must not take the row's lamp away.
        EXPECT_TRUE(dropdown.find(row->title)) << "the lamp stays beside the note";
    }
}

// A live show by hand over a Mac that made every outcome happen: Do Not Disturb not set up, Dark Mode
// refusing, the Mac kept awake already, the Dock held by a switch, a resolution the display lacks;
// then the alert volume and Safari changed back by hand and Mail quit.
std::shared_ptr<StageStore> eventfulShow() {
    auto mac = demoMac();
    mac->availabilityOverrides = {
        {EffectKind::doNotDisturb,
         Availability::needsSetup("Add the two Corvelane shortcuts (Settings › Quiet)")}};
    // A failed write gives Dark Mode a Failed outcome carrying the fake's message.
    mac->failWrites = {EffectKind::darkMode};
    // Keep awake already being true before the show makes that row read "Already so".
    mac->values[EffectKey(EffectKind::keepAwake)] = JournalValue::boolean(true);
    // Dropping the mode from display 1 leaves the 2560x1440 plan below unmatched, so the
    // resolution is skipped.
    mac->modes[1].erase("2560x1440");
    StageSettings settings = StageStore::demoSettings();
    // Without the countdown, startShow goes live at once.
    settings.countdown = false;
    settings.plan.darkMode = true;
    settings.plan.resolution = ResolutionPreset{2560, 1440};
    auto store = StageStore::demo(demoMoment(), std::nullopt, settings, mac, false);
    // The Dock switch being on before the show makes the Dock row read "Already on".
    store->setSwitch(SwitchKind::hideDock, true);
    store->startShow("Started from the menu");
    // Changes after the start count as made by hand, giving "Yours now" rows.
    mac->userSet(EffectKey(EffectKind::alertVolume), JournalValue::number(0.5));
    mac->userSet(EffectKey::app(*mac->app("com.apple.Safari")), JournalValue::boolean(false));
    // Mail leaves the running apps yet still counts among the hidden ones.
    std::erase_if(mac->apps, [](const AppInfo& app) { return app.bundleID == "com.apple.mail"; });
    // The advance lets the store observe the changes above before any row is read.
    store->demoAdvance(6, 1);
    return store;
}

// Whether the cue number beside a row's title glows: its amber plate, not the sunken one.
bool plateLit(const Image& image, const SemanticElement& title) {
    // Samples 32 points left of the title at its vertical centre. An amber plate has red above 0.8
    // and blue below 0.5, which the sunken plate fails.
    const RGBA c = image.colorAt({title.frame.minX() - 32, title.frame.center().y});
    return c.blue < 0.5 && c.red > 0.8;
}

TEST(CueList, ALiveShowListsWhatItDidOneRowPerKind) {
    auto store = eventfulShow();
    const std::vector<Row> rows = CueListView{store}.rows();
    std::vector<std::string> ids;
    for (const Row& row : rows) {
        ids.push_back(row.id);
        // Every live row is on, and none carries a not-ready note.
        EXPECT_TRUE(row.on);
        EXPECT_FALSE(row.note);
    }
    // The apps fold in right after the desktop icons; the rest keep the order they were set in.
    EXPECT_EQ(ids, (std::vector<std::string>{"desktopIcons", "apps", "backdrop", "menuBarTidy",
                                             "dockAutohide", "darkMode", "alertVolume", "doNotDisturb",
                                             "keepAwake", "displayMode"}));
    // Seven apps were hidden; Safari, shown again by hand, and Mail, gone, are still two of them.
    EXPECT_EQ(rows[1].title, "Hide 7 apps");
    // Names are sorted, the first three are listed and the rest are counted: 7 − 3 = 4 gives "+4
    // more".
    EXPECT_EQ(rows[1].detail, "Finder, Mail, Messages +4 more");
    // One app shown again by hand, Safari, makes the whole apps row left alone.
    EXPECT_EQ(rows[1].outcome, CueOutcome::leftAlone());

    struct Shown {
        std::string title, symbol, tag, help;
        bool lit;
    };
    const std::string dndSkipped = "Skipped · Add the two Corvelane shortcuts (Settings › Quiet)";
    // The display lacks the size: skipped, with the reason the core gives.
    ASSERT_TRUE(std::holds_alternative<CueOutcome::Skipped>(rows[9].outcome->value()));
    // The label is read from the core, so this test checks where it appears, not its wording.
    const std::string resolutionSkipped = rows[9].outcome->label();
    // Only rows with a checkmark are lit; help is empty except on Failed and Skipped rows, where
    // it repeats the tag with the reason.
    const Shown expected[] = {
        {"Hide desktop icons", "checkmark", "Done", "", true},
        {"Hide 7 apps", "hand.raised", "Yours now", "", false},
        {"Backdrop", "checkmark", "Done", "", true},
        {"Tidy the menu bar", "checkmark", "Done", "", true},
        {"Hide the Dock", "checkmark", "Already on", "", true},
        {"Dark Mode", "exclamationmark.triangle", "Failed", "Failed · fake failure", false},
        {"Mute alert sounds", "hand.raised", "Yours now", "", false},
        {"Do Not Disturb", "exclamationmark.triangle", "Skipped", dndSkipped, false},
        {"Keep the Mac awake", "checkmark", "Already so", "", true},
        {"Recording resolution", "exclamationmark.triangle", "Skipped", resolutionSkipped, false},
    };

    Dropdown dropdown(store);
    // One render serves every plate check below.
    const Image image = dropdown.host.render();
    const auto elements = dropdown.elements();
    for (const Shown& row : expected) {
        SCOPED_TRACE(row.title);
        const auto title = std::find_if(elements.begin(), elements.end(),
                                        [&](const SemanticElement& e) { return e.text == row.title; });
        ASSERT_NE(title, elements.end());
        // The tag follows the title (and the detail, when there is one).
        auto symbol = title + 1;
        // Walks past the detail, if any, to the first image after the title, which is the status
        // symbol.
        while (symbol != elements.end() && symbol->role != "image") {
            ++symbol;
        }
        ASSERT_NE(symbol, elements.end());
        EXPECT_EQ(symbol->label, row.symbol);
        // The element right after the symbol holds the tag text and its help.
        EXPECT_EQ((symbol + 1)->text, row.tag);
        EXPECT_EQ((symbol + 1)->help, row.help);
        EXPECT_EQ(plateLit(image, *title), row.lit);
    }
    EXPECT_TRUE(dropdown.shows("CUE LIST · SET"));
    // Plan controls belong only to rows shown while no show is live.
    EXPECT_FALSE(dropdown.find("Remove recording resolution")) << "no plan controls on live rows";
}

TEST(CueList, HiddenAppsFoldIntoOneRowOfDistinctSortedNames) {
    // The bundle order B, A, D, C differs from the name order, so the sorting shows in the detail.
    const AppInfo apps[] = {{"app.b", "B", 601, false, true},
                            {"app.a", "A", 602, false, true},
                            {"app.d", "D", 603, false, true},
                            {"app.c", "C", 604, false, true}};
    struct Case {
        const char* name;
        std::vector<AppInfo> running;
        bool desktopIcons;
        bool showAgain; // the first app shown again by hand
        Row row;
        std::size_t at;
    };
    // Four apps: A, B and C are named and "+1 more" counts D, at index 1 behind desktop icons.
    // Three apps fit whole, and with desktop icons off the row comes first. One app takes the
    // singular and is left alone once shown by hand.
    const Case cases[] = {
        {"four apps",
         {apps[0], apps[1], apps[2], apps[3]},
         true,
         false,
         {"apps", EffectKind::appHidden, "Hide 4 apps", "A, B, C +1 more", true, CueOutcome::applied(),
          std::nullopt},
         1},
        {"three apps, no desktop icons",
         {apps[2], apps[1], apps[3]},
         false,
         false,
         {"apps", EffectKind::appHidden, "Hide 3 apps", "A, C, D", true, CueOutcome::applied(), std::nullopt},
         0},
        {"one app, twice",
         {apps[0]},
         true,
         true,
         {"apps", EffectKind::appHidden, "Hide 1 app", "B", true, CueOutcome::leftAlone(), std::nullopt},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the case's apps run, on display 1, so the title's count matches the running list.
        auto mac = std::make_shared<FakeStageSystem>(c.running, std::nullopt, std::vector<DisplayID>{1});
        StageSettings settings = StageStore::demoSettings();
        settings.countdown = false;
        // Clearing keepVisible lets every running app be hidden.
        settings.keepVisible.clear();
        settings.plan.hideDesktopIcons = c.desktopIcons;
        auto store = StageStore::demo(demoMoment(), std::nullopt, settings, mac, false);
        store->startShow("Started from the menu");
        if (c.showAgain) {
            // The first app is shown again by hand, and the advance lets the store see it.
            mac->userSet(EffectKey::app(c.running.front()), JournalValue::boolean(false));
            store->demoAdvance(6, 1);
        }
        const std::vector<Row> rows = CueListView{store}.rows();
        // Guards the index before the row at c.at is compared.
        ASSERT_GT(rows.size(), c.at);
        EXPECT_EQ(rows[c.at], c.row);
    }
}

} // namespace
} // namespace corvelane
