/*
 * Tests each control by building it in a ViewHost and working it through a TestDriver, which finds
 * views by their label, reads the role, value, enabled flag and frame they report, and sends them
 * clicks, drags, key presses and typing. Bindings come from Store objects whose writes counter
 * lets a test check how many times a control wrote, not only the final value. Popups, focus, the
 * pasteboard, undo and local key monitors are checked through the host as well. The key monitor
 * list outlives each test, so every test that adds a monitor removes it before it ends.
 */
#include "CountingStore.hpp"
#include "Platform/UI/ColorWell.hpp"
#include "Platform/UI/KeyMonitor.hpp"
#include "Platform/UI/Menu.hpp"
#include "Platform/UI/Picker.hpp"
#include "Platform/UI/ProgressView.hpp"
#include "Platform/UI/Slider.hpp"
#include "Platform/UI/TabView.hpp"
#include "Platform/UI/TestDriver.hpp"
#include "Platform/UI/TextEngine.hpp"
#include "Platform/UI/TextField.hpp"
#include "Platform/UI/Toggle.hpp"
#include "Platform/UI/Tree.hpp"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// The label of the view holding keyboard focus, or "(nothing)" so that no focus reads clearly in a
// failed comparison.
std::string focusedLabel(TestDriver& driver) {
    const auto f = driver.focused();
    return f ? f->label : "(nothing)";
}

TEST(ToggleTest, ClickFlipsTheBindingOnceAndSaysItsState) {
    // Both styles must behave the same except for the role they report.
    for (auto style : {ToggleStyle::switchStyle, ToggleStyle::checkbox}) {
        Store<bool> on{false};
        bool disabled = false;
        // The body reads disabled on each run, so setting it and invalidating disables the toggle
        // on the next pass.
        ViewHost host([&] { return Toggle("Dark Mode", on.binding(host), style).disabled(disabled); });
        TestDriver driver(host);
        const auto before = driver.find("Dark Mode");
        ASSERT_TRUE(before);
        EXPECT_EQ(before->role, style == ToggleStyle::checkbox ? "checkbox" : "switch");
        EXPECT_EQ(before->value, "Off");
        driver.click("Dark Mode");
        EXPECT_TRUE(on.value);
        // One click is one write to the store.
        EXPECT_EQ(on.writes, 1);
        EXPECT_EQ(driver.find("Dark Mode")->value, "On");
        driver.click("Dark Mode");
        EXPECT_FALSE(on.value);
        disabled = true;
        host.invalidate();
        // The click on the disabled toggle is dropped, so writes stays at 2 and the value stays
        // off.
        driver.click("Dark Mode");
        EXPECT_EQ(on.writes, 2);
        EXPECT_FALSE(driver.find("Dark Mode")->enabled);
    }
}

TEST(SliderTest, DragWritesOnEveryMovementWithinTheRange) {
    Store<double> dim{0.3};
    ViewHost host([&] { return Slider("Darken", dim.binding(host), 0, 0.6).frame(180, std::nullopt); });
    TestDriver driver(host);
    EXPECT_EQ(driver.find("Darken")->role, "slider");
    EXPECT_EQ(driver.find("Darken")->value, "0.3");
    // 0.3 sits at 0.5 of a 0–0.6 track, so the press there writes nothing; 1.2 is past the end and
    // clamps to 0.6.
    ASSERT_TRUE(driver.drag("Darken", 0.5, 1.2)); // past the end: held at the maximum
    EXPECT_DOUBLE_EQ(dim.value, 0.6);
    // The press at the value's own place and the last move past the end changed nothing; the
    // three movements between wrote once each.
    EXPECT_EQ(dim.writes, 3);
    // A drag to -0.5 clamps at the minimum, 0, which the slider reports as "0" with no decimals.
    driver.drag("Darken", 0.99, -0.5);
    EXPECT_DOUBLE_EQ(dim.value, 0);
    EXPECT_EQ(driver.find("Darken")->value, "0");

    // Disabled, it neither drags nor takes focus.
    Store<double> off{0.2};
    ViewHost dimmed(
        [&] { return Slider("Off", off.binding(dimmed), 0, 1).frame(180, std::nullopt).disabled(true); });
    TestDriver other(dimmed);
    other.drag("Off", 0.1, 0.9);
    // pressKey returns false when no view took the key; the disabled slider never took focus, and
    // moveFocus finds nothing to focus.
    EXPECT_FALSE(other.pressKey(KeyCode::rightArrow));
    EXPECT_FALSE(dimmed.moveFocus(1));
    EXPECT_EQ(off.writes, 0);
}

TEST(SliderTest, SteppedSnapsAndArrowKeysMoveTheFocusedSlider) {
    Store<double> minutes{30};
    Store<double> blur{40};
    ViewHost host([&] {
        return VStack({Slider("Minutes", minutes.binding(host), 0, 60, 15).frame(200, std::nullopt),
                       Slider("Blur", blur.binding(host), 0, 80).frame(200, std::nullopt)});
    });
    TestDriver driver(host);
    // With a step of 15 the dragged value rounds to the nearest of 0, 15, 30, 45 and 60.
    driver.drag("Minutes", 0.5, 0.62);
    EXPECT_EQ(minutes.value, 45); // 38 snaps to the nearest step
    // Reset by hand with no invalidate; the next check only reads the store.
    minutes.value = 30;

    // Clicking focuses the slider and also moves it to where it was clicked, so the arrow checks
    // measure from start rather than 40.
    driver.click("Blur"); // focuses it (and sets it where clicked)
    const double start = blur.value;
    EXPECT_TRUE(driver.pressKey(KeyCode::rightArrow));
    // With no step, one arrow press moves a twentieth of the range: 80 / 20 = 4.
    EXPECT_DOUBLE_EQ(blur.value, start + 4); // a twentieth of the range
    driver.pressKey(KeyCode::leftArrow);
    driver.pressKey(KeyCode::leftArrow);
    EXPECT_DOUBLE_EQ(blur.value, start - 4);
    EXPECT_EQ(minutes.value, 30); // only the focused slider moved

    // Invalidated so the slider shows 60 before it takes focus again.
    minutes.value = 60;
    host.invalidate();
    // Focus steps back one place, from Blur to Minutes.
    host.moveFocus(-1);
    EXPECT_EQ(focusedLabel(driver), "Minutes");
    const int writes = minutes.writes;
    // Up at 60 would clamp to 60 again, and an unchanged value is not written.
    driver.pressKey(KeyCode::upArrow); // already at the end: nothing to write
    EXPECT_EQ(minutes.writes, writes);
}

TEST(PickerTest, PopUpChoosesClosesAndIgnoresClicksOutside) {
    Store<int> limit{0};
    int behind = 0;
    const std::vector<PickerOption<int>> options{{"None", std::nullopt, 0}, {"1 h 30 min", std::nullopt, 90}};
    ViewHost host([&] {
        // The button is 150 high with its content at the bottom, below the open list, so a click
        // on it tests whether a click outside gets through.
        return VStack({Picker("Time limit", limit.binding(host), options),
                       Button("Behind", [&] { ++behind; }).frame(200, 150, Alignment::bottom)});
    });
    TestDriver driver(host);
    EXPECT_EQ(driver.find("Time limit")->role, "popup");
    EXPECT_EQ(driver.find("Time limit")->value, "None");
    // choose opens the popup, picks the entry and leaves the popup closed, all with one write.
    ASSERT_TRUE(driver.choose("Time limit", "1 h 30 min"));
    EXPECT_EQ(limit.value, 90);
    EXPECT_EQ(limit.writes, 1);
    EXPECT_FALSE(host.hasOpenPopup());
    EXPECT_EQ(driver.find("Time limit")->value, "1 h 30 min");

    // Open, the list is spoken with the chosen entry selected; a click outside only closes it.
    driver.click("Time limit");
    ASSERT_TRUE(host.hasOpenPopup());
    EXPECT_NE(driver.dump().find("menuitem \"1 h 30 min\" selected"), std::string::npos) << driver.dump();
    // While the list is open, a click outside only closes it; the button behind does not run.
    driver.click("Behind");
    EXPECT_FALSE(host.hasOpenPopup());
    EXPECT_EQ(behind, 0);
    driver.click("Time limit");
    // Escape closes the open list and counts as handled, with no write.
    EXPECT_TRUE(driver.pressKey(KeyCode::escape));
    EXPECT_FALSE(host.hasOpenPopup());
    EXPECT_EQ(limit.writes, 1);
    // An entry that is not in the list makes choose return false and leaves no popup open.
    EXPECT_FALSE(driver.choose("Time limit", "2 hours"));
    EXPECT_FALSE(host.hasOpenPopup());
}

// The frames of the visible texts reading `text`, in tree order.
void collectTexts(const RenderNode& n, const std::string& text, std::vector<Rect>& out) {
    // Subtrees under a fully transparent OpacityNode are skipped, so hidden copies of a text are
    // not counted.
    if (auto o = n.as<OpacityNode>(); o && o->alpha <= 0) {
        return;
    }
    if (auto t = n.as<TextNode>(); t && t->text == text) {
        out.push_back(n.frame);
    }
    for (const auto& c : n.children) {
        collectTexts(*c, text, out);
    }
}

TEST(PickerTest, PopUpOpensOverItsButtonWithTheChosenEntryOnTheTitleKeptInTheWindow) {
    const std::vector<PickerOption<int>> options{
        {"None", std::nullopt, 0}, {"30 min", std::nullopt, 30}, {"1 hour", std::nullopt, 60}};
    struct Case {
        // c.at is padding, top from y and leading from x, so it places the button in the window.
        Point at;  // the button's place in a 400 × 300 window
        int value; // the chosen entry
        // Whether the window's edges force the list off the spot where its chosen entry would
        // cover the button's title.
        bool shifted;
    };
    // Mid-window the list sits over the button; near the top edge with the last entry chosen, at
    // the left edge, and at the bottom-right corner it has to move to fit inside 400 × 300.
    for (const Case& c : {Case{{150, 140}, 30, false}, Case{{150, 140}, 60, false}, Case{{150, 2}, 60, true},
                          Case{{0, 140}, 0, true}, Case{{330, 276}, 0, true}}) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y << ": " << c.value);
        Store<int> limit{c.value};
        ViewHost host([&] {
            return Picker("Limit", limit.binding(host), options)
                .labelsHidden()
                .fixedSize(true, false)
                .padding(EdgeInsets{c.at.y, c.at.x, 0, 0})
                .frame(400, 300, Alignment::topLeading);
        });
        // The host lays out at the window's size, which gives the list its bounds.
        host.setProposal(400, 300);
        TestDriver driver(host);
        driver.click("Limit");
        ASSERT_TRUE(host.hasOpenPopup());
        const Rect list = host.popupFrames().at(0);
        // The button shows the chosen entry's title, so the text appears twice: on the button,
        // then in the open list.
        const std::string title = c.value == 0 ? "None" : c.value == 30 ? "30 min" : "1 hour";
        std::vector<Rect> texts;
        collectTexts(host.tree(), title, texts);
        ASSERT_EQ(texts.size(), 2u); // the button's title, then the entry in the open list
        EXPECT_GE(list.minX(), 0);
        EXPECT_LE(list.maxX(), 400);
        EXPECT_GE(list.minY(), 0);
        EXPECT_LE(list.maxY(), 300);
        const Rect button = driver.find("Limit")->frame;
        if (c.shifted) {
            // Once moved, the list's copy of the title is more than half a point from the
            // button's, counting x and y together.
            EXPECT_GT(std::abs(texts[0].minX() - texts[1].minX()) +
                          std::abs(texts[0].minY() - texts[1].minY()),
                      0.5);
        } else {
            // Unshifted, the chosen entry lies on the button's title to within half a point, and
            // the list covers the whole button.
            EXPECT_NEAR(texts[1].minX(), texts[0].minX(), 0.5);
            EXPECT_NEAR(texts[1].minY(), texts[0].minY(), 0.5);
            EXPECT_LT(list.minY(), button.minY()); // it covers the button, its arrows too
            EXPECT_GT(list.maxY(), button.maxY());
            EXPECT_LE(list.minX(), button.minX());
            EXPECT_GE(list.maxX(), button.maxX());
        }
        // In every case, moved or not, the list is at least as wide as the button.
        EXPECT_GE(list.width(), button.width());
    }
}

// A pop-up button is as wide as its widest entry unless its frame gives it a width, wider or
// narrower; its open menu then still covers it from end to end.
TEST(PickerTest, PopUpTakesTheWidthItsFrameGives) {
    const std::vector<PickerOption<int>> options{{"Stays on", std::nullopt, 0},
                                                 {"Off after 15 min", std::nullopt, 15}};
    // A constant binding: the picker always shows entry 0 and every write is dropped, since only
    // widths are tested.
    const Binding<int> stays{[] { return 0; }, [](int) {}};
    const auto laidOut = [&](std::function<View(View)> sized) {
        // The body captures stays, options and sized by value, so it still works after laidOut
        // returns; the host comes back through a unique_ptr.
        auto host = std::make_unique<ViewHost>([stays, options, sized] {
            return sized(Picker("Auto-off", stays, options).labelsHidden())
                .frame(400, 200, Alignment::topLeading);
        });
        host->setProposal(400, 200);
        return host;
    };
    const auto natural = laidOut([](View picker) { return picker.fixedSize(true, false); });
    // fixedSize keeps the button at its natural width, that of its widest entry.
    const double ideal = TestDriver(*natural).find("Auto-off")->frame.width();
    EXPECT_GT(ideal, 110);
    // One width 40 above the natural one and one 10 below; each must be taken exactly, and the
    // open list must still cover the button.
    for (const double width : {ideal + 40, ideal - 10}) {
        SCOPED_TRACE(width);
        const auto host = laidOut([width](View picker) { return picker.frame(width, std::nullopt); });
        TestDriver driver(*host);
        const Rect button = driver.find("Auto-off")->frame;
        EXPECT_NEAR(button.width(), width, 0.01);
        driver.click("Auto-off");
        ASSERT_TRUE(host->hasOpenPopup());
        const Rect list = host->popupFrames().at(0);
        EXPECT_LE(list.minX(), button.minX());
        EXPECT_GE(list.maxX(), button.maxX());
    }
}

TEST(PickerTest, SegmentedWritesTheClickedSegment) {
    Store<std::string> kind{"mesh"};
    const std::vector<PickerOption<std::string>> options{{"Colour", "circle.fill", "color"},
                                                         {"Gradient", "circle.lefthalf.filled", "gradient"},
                                                         {"Mesh", "circle.hexagongrid.fill", "mesh"}};
    ViewHost host(
        [&] { return Picker("Style", kind.binding(host), options, PickerStyle::segmented).labelsHidden(); });
    TestDriver driver(host);
    // The dump prints each segment with its role and title, and the one matching the bound value
    // is marked selected.
    EXPECT_NE(driver.dump().find("segment \"Mesh\" selected"), std::string::npos) << driver.dump();
    ASSERT_TRUE(driver.choose("Style", "Gradient"));
    EXPECT_EQ(kind.value, "gradient");
    EXPECT_EQ(kind.writes, 1);
    // An unknown segment is refused with no write.
    EXPECT_FALSE(driver.choose("Style", "Picture"));
    EXPECT_EQ(kind.writes, 1);
}

TEST(MenuTest, BuildsItsListWhenOpenedAndRunsTheChosenAction) {
    std::vector<std::string> running{"Keynote"};
    std::vector<std::string> added;
    ViewHost host([&] {
        return Menu("Add", [&] {
            std::vector<MenuItem> items{MenuItem::section("Open now")};
            for (const auto& app : running) {
                items.push_back(MenuItem::button(app, [&added, app] { added.push_back(app); }));
            }
            items.push_back(MenuItem::button(
                "Greyed", [&added] { added.push_back("Greyed"); }, false));
            return items;
        });
    });
    TestDriver driver(host);
    EXPECT_EQ(driver.find("Add")->role, "menu");
    running.push_back("Finder"); // after the first draw, before opening: the list is built when it opens
    // The entry added after the first draw is in the list built on opening, and choosing it runs
    // that entry's action.
    ASSERT_TRUE(driver.choose("Add", "Finder"));
    EXPECT_EQ(added, std::vector<std::string>{"Finder"});
    EXPECT_FALSE(host.hasOpenPopup());
    // A disabled entry cannot be chosen: choose fails and its action does not run.
    EXPECT_FALSE(driver.choose("Add", "Greyed"));
    EXPECT_EQ(added.size(), 1u);
}

TEST(TextFieldTest, TypingEditsAtTheCaretAndReturnSubmits) {
    Store<std::string> name{"Quiet"};
    int submits = 0;
    ViewHost host([&] {
        return TextField("Shortcut", name.binding(host), "Name", [&] { ++submits; }).frame(200, std::nullopt);
    });
    TestDriver driver(host);
    EXPECT_EQ(driver.find("Shortcut")->role, "textfield");
    EXPECT_FALSE(driver.type("x")); // not focused yet: the keys go nowhere
    driver.click("Shortcut");
    // The click gives the field focus, so typing now reaches it.
    EXPECT_TRUE(driver.focused());
    EXPECT_TRUE(driver.type(" On"));
    EXPECT_EQ(name.value, "Quiet On");
    // " On" is three characters, typed as one edit each.
    EXPECT_EQ(name.writes, 3); // one write per edit
    // From the end of "Quiet On" three left arrows put the caret after "Quiet"; Delete takes the t
    // before it, and the typing lands there: "Quieé! On".
    driver.pressKey(KeyCode::leftArrow);
    driver.pressKey(KeyCode::leftArrow);
    driver.pressKey(KeyCode::leftArrow);
    driver.pressKey(KeyCode::deleteKey);
    driver.type("é!");
    EXPECT_EQ(name.value, "Quieé! On");
    // Home moves the caret to the start, and Forward Delete removes the character after it, the Q.
    driver.pressKey(KeyCode::home);
    driver.pressKey(KeyCode::forwardDelete);
    EXPECT_EQ(name.value, "uieé! On");
    driver.pressKey(KeyCode::end);
    driver.pressKey(KeyCode::deleteKey, ModifierFlags::command); // to the start
    EXPECT_EQ(name.value, "");
    EXPECT_EQ(driver.find("Shortcut")->value, "");
    EXPECT_FALSE(driver.pressKey(KeyCode::s, ModifierFlags::command)); // a shortcut types nothing
    EXPECT_EQ(submits, 0);
    // Return runs the submit action and counts as handled.
    EXPECT_TRUE(driver.pressKey(KeyCode::returnKey));
    EXPECT_EQ(submits, 1);
    EXPECT_TRUE(driver.focused()); // Return keeps the focus
}

TEST(TextFieldTest, CommandASelectsAllForTheNextEditToReplace) {
    Store<std::string> name;
    ViewHost host([&] { return TextField("Shortcut", name.binding(host)).frame(200, std::nullopt); });
    TestDriver driver(host);
    driver.click("Shortcut");
    // Each helper returns a step to run later; it captures driver by reference and the text or key
    // by value.
    const auto type = [&](std::string text) { return [&driver, text] { driver.type(text); }; };
    const auto press = [&](std::uint16_t key) { return [&driver, key] { driver.pressKey(key); }; };
    struct Case {
        std::string name;
        // ⌘A selects the whole text; with option held as well, as in the last case, it selects
        // nothing and the caret stays at the end.
        std::uint64_t flags; // held with A
        std::function<void()> then;
        std::string expected;
    };
    const std::uint64_t command = ModifierFlags::command;
    const std::vector<Case> cases{
        {"typing replaces it", command, type("x"), "x"},
        {"Delete removes it", command, press(KeyCode::deleteKey), ""},
        {"Forward Delete removes it", command, press(KeyCode::forwardDelete), ""},
        {"← leaves it at the start", command,
         [&] {
             driver.pressKey(KeyCode::leftArrow);
             driver.type(">");
         },
         ">Quiet On"},
        {"→ leaves it at the end", command,
         [&] {
             driver.pressKey(KeyCode::rightArrow);
             driver.type("!");
         },
         "Quiet On!"},
        {"⌥⌘A selects nothing", command | ModifierFlags::option, type("!"), "Quiet On!"},
    };
    for (const auto& c : cases) {
        // The text is reset and the view invalidated before each case, so the field shows "Quiet
        // On" again.
        name.value = "Quiet On";
        host.invalidate();
        // End first, so every case starts with the caret at the end rather than where the last
        // case left it.
        driver.pressKey(KeyCode::end);
        driver.pressKey(KeyCode::a, c.flags);
        c.then();
        EXPECT_EQ(name.value, c.expected) << c.name;
    }
}

// Reached by Tab or shift-Tab a field offers its whole text to be typed over; a click puts the
// caret where it lands, and a drag selects what it passes over.
TEST(TextFieldTest, TabSelectsTheWholeTextAndAClickPutsTheCaretWhereItLands) {
    Store<std::string> on, off;
    ViewHost host([&] {
        return VStack({TextField("On", on.binding(host)), TextField("Off", off.binding(host))})
            .frame(200, std::nullopt);
    });
    TestDriver driver(host);
    const std::string name = "Corvelane Quiet";
    // Resets both fields, reaches one of them in the given way, types, then returns the focused
    // label with that field's text, so one string shows where focus went and what the typing did.
    const auto edit = [&](const std::function<void()>& reach, const std::string& typed) {
        on.value = off.value = name;
        host.invalidate();
        reach();
        driver.type(typed);
        return focusedLabel(driver) + ": " + (focusedLabel(driver) == "On" ? on.value : off.value);
    };
    const auto click = [&](const std::string& field, double at) {
        // A drag that starts and ends at the same fraction of the field's width is a click there.
        return [&driver, field, at] { driver.drag(field, at, at); };
    };
    EXPECT_EQ(edit(click("On", 0.98), "!"), "On: Corvelane Quiet!"); // past the text: at its end
    // Tab from On goes to Off and selects all of it, so the q replaces the whole text; shift-Tab
    // does the same going back.
    EXPECT_EQ(edit([&] { driver.pressKey(KeyCode::tab); }, "q"), "Off: q");
    EXPECT_EQ(edit([&] { driver.pressKey(KeyCode::tab, ModifierFlags::shift); }, "q"), "On: q");
    // Just inside the left edge, the caret goes before the first character.
    EXPECT_EQ(edit(click("On", 0.01), ">"), "On: >Corvelane Quiet");
    // A drag over nearly the whole width selects all the text, so x replaces it.
    EXPECT_EQ(edit([&] { driver.drag("Off", 0.01, 0.98); }, "x"), "Off: x");
    // A click on the text itself lands inside it, neither at its start nor at its end.
    const std::string inside = edit(click("On", 0.25), "|");
    const auto bar = inside.find('|');
    // One character must be added, and the bar must sit after the label's prefix and before the
    // last position, so it is strictly inside the text.
    EXPECT_EQ(inside.size(), std::string("On: ").size() + name.size() + 1) << inside;
    EXPECT_GT(bar, std::string("On: ").size()) << inside;
    EXPECT_LT(bar, inside.size() - 1) << inside;
}

// Shift-arrows select from where the caret was, and Delete then takes the selection in one edit.
TEST(TextFieldTest, ShiftArrowsSelectAndDeleteTakesTheSelectionInOneEdit) {
    Store<std::string> on{"Corvelane Quiet On"};
    ViewHost host([&] { return TextField("On", on.binding(host)).frame(200, std::nullopt); });
    TestDriver driver(host);
    driver.drag("On", 0.98, 0.98); // a click past the text: the caret at its end
    // Three shift-left presses from the end select " On", the last three characters.
    for (int i = 0; i < 3; ++i) {
        driver.pressKey(KeyCode::leftArrow, ModifierFlags::shift);
    }
    EXPECT_EQ(on.writes, 0); // selecting writes nothing
    driver.pressKey(KeyCode::deleteKey);
    EXPECT_EQ(on.value, "Corvelane Quiet");
    EXPECT_EQ(on.writes, 1);
    // ⌘Z gives back the text and the selection; ⇧⌘← then selects from the selection's anchor.
    driver.pressKey(KeyCode::z, ModifierFlags::command);
    EXPECT_EQ(on.value, "Corvelane Quiet On");
    // Undo gave back the selection along with the text; ⇧⌘← extends from its anchor to the start,
    // selecting everything, so x replaces the whole text.
    driver.pressKey(KeyCode::leftArrow, ModifierFlags::shift | ModifierFlags::command);
    driver.type("x");
    EXPECT_EQ(on.value, "x");
}

// Where the field's text reaches after `prefix`, in the host's coordinates.
double textX(const Rect& field, const std::string& prefix) {
    // Measured in the field's 13-point system font; the 5 added is taken as the gap between the
    // field's left edge and its text.
    Environment measure;
    measure.font = Font::system(13);
    // layout is given no width limit, so the prefix is measured on one line.
    return field.minX() + 5 + TextEngine::shared().layout(prefix, measure, std::nullopt)->size().width;
}

// A double-click selects the word under the pointer, a triple-click the whole text; a drag on from
// a double-click selects whole words.
TEST(TextFieldTest, ADoubleClickSelectsTheWordUnderThePointerAndATripleClickTheWholeText) {
    Store<std::string> off;
    ViewHost host([&] { return TextField("Off", off.binding(host)).frame(200, std::nullopt); });
    TestDriver driver(host);
    const Rect field = driver.find("Off")->frame;
    const double y = field.midY();
    // Each press goes down with its click count; all but the last are let go where they were
    // pressed, the last is moved to release and let go there, and x is then typed over whatever
    // was selected.
    const auto retype = [&](const std::vector<std::pair<Point, int>>& presses, Point release) {
        off.value = "Corvelane Quiet Off";
        host.invalidate();
        // The last press is held and let go at `release`.
        for (std::size_t i = 0; i < presses.size(); ++i) {
            host.pointerDown(presses[i].first, presses[i].second);
            if (i + 1 < presses.size()) {
                host.pointerUp(presses[i].first);
            }
        }
        host.pointerMoved(release);
        host.pointerUp(release);
        driver.type("x");
        return off.value;
    };
    // Each point sits a pixel inside a letter or just past a word's end; onItsLastHalf is on the
    // right half of the first word's last letter, and onTheSpace is just after that word.
    const Point onCorvelane{textX(field, "Corv") + 1, y}, onItsLastHalf{textX(field, "Corvelane") - 1, y},
        onTheSpace{textX(field, "Corvelane") + 1, y}, pastTheText{field.maxX() - 8, y},
        onQuiet{textX(field, "Corvelane Qu") + 1, y}, onOff{textX(field, "Corvelane Quiet O") + 1, y};
    struct Case {
        const char* name;
        std::vector<std::pair<Point, int>> presses;
        Point release;
        std::string expected;
    };
    // Dragged from a double-click on the second word to the third, the selection holds both whole
    // words, so x leaves only the first word and its space; dragged back to the first word, it
    // takes the first two.
    const std::vector<Case> cases{
        {"one click places the caret", {{onCorvelane, 1}}, onCorvelane, "Corvxelane Quiet Off"},
        {"a double-click takes the word", {{onCorvelane, 1}, {onCorvelane, 2}}, onCorvelane, "x Quiet Off"},
        {"on the right half of its last letter too", {{onItsLastHalf, 2}}, onItsLastHalf, "x Quiet Off"},
        {"on a space, the space alone", {{onTheSpace, 2}}, onTheSpace, "CorvelanexQuiet Off"},
        {"past the text, the last word", {{pastTheText, 2}}, pastTheText, "Corvelane Quiet x"},
        {"a triple-click takes it all", {{onQuiet, 1}, {onQuiet, 2}, {onQuiet, 3}}, onQuiet, "x"},
        {"dragged on, whole words", {{onQuiet, 2}}, onOff, "Corvelane x"},
        {"and back", {{onQuiet, 2}}, onCorvelane, "x Off"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(retype(c.presses, c.release), c.expected) << c.name;
    }
}

// The Edit menu's commands, each "on" or "off" as a menu would show it.
std::string editCommands(ViewHost& host) {
    // Lists each command in the order of standardEditCommands, joined by ", ", with " off" after
    // every command the host cannot perform now.
    std::string states;
    for (const auto& standard : standardEditCommands) {
        states += std::string(states.empty() ? "" : ", ") + standard.title +
                  (host.canPerform(standard.command) ? "" : " off");
    }
    return states;
}

TEST(TextFieldTest, CutCopyAndPasteGoThroughThePasteboardAndUndoStepsBackThroughThem) {
    Store<std::string> on{"Quiet On"}, off{"Quiet Off"};
    bool offDisabled = false;
    ViewHost host([&] {
        return VStack({TextField("On", on.binding(host)),
                       TextField("Off", off.binding(host)).disabled(offDisabled)})
            .frame(200, std::nullopt);
    });
    std::optional<std::string> pasteboard;
    // The pasteboard is a local optional, so the test sees every copy and cut and can set what a
    // paste reads.
    host.setPasteboard({[&] { return pasteboard; }, [&](const std::string& text) { pasteboard = text; }});
    TestDriver driver(host);
    const auto command = [&](std::uint16_t key, std::uint64_t more = 0) {
        return driver.pressKey(key, ModifierFlags::command | more);
    };
    EXPECT_EQ(editCommands(host), "Undo off, Redo off, Cut off, Copy off, Paste off, Select All off");
    EXPECT_FALSE(command(KeyCode::a)); // no field has the focus

    // ⌘A ⌘C in one field, ⌘A ⌘V in the other: it holds the first's text, written once.
    driver.click("On");
    EXPECT_EQ(editCommands(host), "Undo off, Redo off, Cut off, Copy off, Paste off, Select All");
    EXPECT_FALSE(command(KeyCode::c)); // nothing selected: the pasteboard stays empty
    EXPECT_FALSE(pasteboard);
    command(KeyCode::a);
    // With all selected, Cut and Copy turn on; Paste stays off because the pasteboard is still
    // empty.
    EXPECT_EQ(editCommands(host), "Undo off, Redo off, Cut, Copy, Paste off, Select All");
    EXPECT_TRUE(command(KeyCode::c));
    EXPECT_EQ(pasteboard, "Quiet On");
    driver.click("Off");
    command(KeyCode::a);
    // Select All then paste in Off replaces its text in one write; On was only read from.
    EXPECT_TRUE(command(KeyCode::v));
    EXPECT_EQ(off.value, "Quiet On");
    EXPECT_EQ(off.writes, 1);
    EXPECT_EQ(on.writes, 0);

    // Undo puts the old text back, Redo the pasted one; each is one write.
    EXPECT_EQ(editCommands(host), "Undo, Redo off, Cut off, Copy off, Paste, Select All");
    EXPECT_TRUE(command(KeyCode::z));
    EXPECT_EQ(off.value, "Quiet Off");
    EXPECT_EQ(editCommands(host), "Undo off, Redo, Cut, Copy, Paste, Select All"); // the old text selected
    EXPECT_TRUE(command(KeyCode::z, ModifierFlags::shift));
    EXPECT_EQ(off.value, "Quiet On");
    // The paste, the undo and the redo each wrote once: 3 writes.
    EXPECT_EQ(off.writes, 3);

    // Paste inserts at the caret; Cut takes the selection away.
    pasteboard = "Focus";
    // After redo the caret is at the end of the pasted text, so the paste adds "Focus" there.
    EXPECT_TRUE(command(KeyCode::v));
    EXPECT_EQ(off.value, "Quiet OnFocus");
    command(KeyCode::a);
    EXPECT_TRUE(command(KeyCode::x));
    EXPECT_EQ(pasteboard, "Quiet OnFocus");
    EXPECT_EQ(off.value, "");
    pasteboard = "";
    EXPECT_FALSE(command(KeyCode::v)); // an empty pasteboard pastes nothing
    // The first undo reverses the cut, the second the paste of "Focus", leaving "Quiet On".
    EXPECT_TRUE(command(KeyCode::z));
    EXPECT_TRUE(command(KeyCode::z));
    EXPECT_EQ(off.value, "Quiet On");

    // A field disabled while it has the focus takes none of them.
    offDisabled = true;
    host.invalidate();
    EXPECT_EQ(editCommands(host), "Undo off, Redo off, Cut off, Copy off, Paste off, Select All off");
}

// A paste over a selected name keeps its text on the one line: its lines joined by spaces, a break
// before or after them adding nothing; line breaks alone leave the name as it was, unwritten.
TEST(TextFieldTest, APasteOfSeveralLinesKeepsTheirTextOnOneLine) {
    struct Case {
        std::string pasted, expected;
    };
    // A run of line breaks of any kind (\n, \r\n, \r) between words becomes one space, breaks at
    // either end are dropped, and spaces are kept as pasted; a paste of breaks alone leaves the
    // name unchanged.
    const std::vector<Case> cases{
        {"\nMy Quiet Off\n", "My Quiet Off"},
        {"\r\nMy Quiet Off\r\n", "My Quiet Off"},
        {"My Quiet\r\nOff", "My Quiet Off"},
        {"My\rQuiet\n\n\nOff", "My Quiet Off"},
        {"  My  Quiet Off ", "  My  Quiet Off "},
        {"\n", "Quiet Off"},
        {"\r\n\r\n\r", "Quiet Off"},
    };
    for (const Case& c : cases) {
        Store<std::string> name{"Quiet Off"};
        ViewHost host([&] { return TextField("Name", name.binding(host)).frame(200, std::nullopt); });
        std::optional<std::string> pasteboard = c.pasted;
        host.setPasteboard({[&] { return pasteboard; }, [&](const std::string& text) { pasteboard = text; }});
        TestDriver driver(host);
        driver.click("Name");
        driver.pressKey(KeyCode::a, ModifierFlags::command);
        driver.pressKey(KeyCode::v, ModifierFlags::command);
        EXPECT_EQ(name.value, c.expected) << testing::PrintToString(c.pasted);
        // A paste that leaves the name as it was writes nothing; any other writes once.
        EXPECT_EQ(name.writes, c.expected == "Quiet Off" ? 0 : 1) << testing::PrintToString(c.pasted);
    }
}

TEST(TextFieldTest, UndoTakesARunOfTypingAsOneStepAndNeverOverwritesAnOutsideChange) {
    Store<std::string> name, other;
    ViewHost host([&] {
        return VStack({TextField("Name", name.binding(host)), TextField("Other", other.binding(host))})
            .frame(200, std::nullopt);
    });
    TestDriver driver(host);
    const auto undo = [&] { return driver.pressKey(KeyCode::z, ModifierFlags::command); };
    const auto redo = [&] {
        return driver.pressKey(KeyCode::z, ModifierFlags::command | ModifierFlags::shift);
    };
    driver.click("Name");

    // "Quiet" and " On" typed with nothing between them make one undo step.
    driver.type("Quiet");
    driver.type(" On");
    driver.pressKey(KeyCode::leftArrow); // a caret move ends the run
    driver.type("x");
    // The two Deletes take the x and then the O, and undo treats them as one step.
    driver.pressKey(KeyCode::deleteKey);
    driver.pressKey(KeyCode::deleteKey);
    EXPECT_EQ(name.value, "Quiet n");
    EXPECT_TRUE(undo()); // both deletions
    EXPECT_EQ(name.value, "Quiet Oxn");
    EXPECT_TRUE(undo());
    EXPECT_EQ(name.value, "Quiet On");
    // The third undo empties the field, and a fourth has nothing left to undo.
    EXPECT_TRUE(undo()); // the first run, whole
    EXPECT_EQ(name.value, "");
    EXPECT_FALSE(undo());
    EXPECT_TRUE(redo());
    EXPECT_EQ(name.value, "Quiet On");

    // A new edit ends what could be redone.
    driver.type("!");
    EXPECT_FALSE(redo());
    EXPECT_EQ(name.value, "Quiet On!");

    // Changed elsewhere, the text is not undone over that change.
    name.value = "Renamed";
    host.invalidate();
    EXPECT_FALSE(undo());
    EXPECT_EQ(name.value, "Renamed");

    // Leaving the field ends its history.
    driver.type("?");
    // Tab moves focus to Other; clicking back into Name starts a new history, so the ? cannot be
    // undone.
    driver.pressKey(KeyCode::tab);
    EXPECT_EQ(focusedLabel(driver), "Other");
    driver.click("Name");
    EXPECT_FALSE(undo());
    EXPECT_EQ(name.value, "Renamed?");
}

TEST(ColorWellTest, PickingASwatchWritesItOnce) {
    Store<Color> color{Color::hex(0x15100D)};
    ViewHost host([&] {
        // 200 points of bottom padding leave room under the well for its swatch list.
        return ColorWell("Colour 1", color.binding(host)).padding(EdgeInsets{0, 0, 200, 0});
    });
    TestDriver driver(host);
    EXPECT_EQ(driver.find("Colour 1")->value, "#15100D");
    // The well reports its colour as a # hex string, so the chosen swatch shows as "#007AFF".
    ASSERT_TRUE(driver.choose("Colour 1", "Blue"));
    EXPECT_EQ(color.writes, 1);
    EXPECT_EQ(hexString(color.value), "#007AFF");
    EXPECT_EQ(driver.find("Colour 1")->value, "#007AFF");
    EXPECT_FALSE(host.hasOpenPopup());
}

TEST(TabViewTest, FollowsTheSelectionAndWritesTheClickedTab) {
    Store<int> tab{1};
    ViewHost host([&] {
        return TabView(
            tab.binding(host),
            std::vector<Tab<int>>{{"Stage", "theatermasks", 1, [] { return Text("Page one"); }},
                                  {"Cues", "bolt.horizontal", 2, [] { return Text("Page two"); }}});
    });
    TestDriver driver(host);
    EXPECT_TRUE(driver.find("Page one"));
    EXPECT_NE(driver.dump().find("tab \"Stage\" selected"), std::string::npos);
    tab.value = 2; // set from outside: the view follows at once
    host.invalidate();
    EXPECT_TRUE(driver.find("Page two"));
    EXPECT_FALSE(driver.find("Page one"));
    // Clicking the other tab writes its value once and shows its page.
    driver.click("Stage");
    EXPECT_EQ(tab.value, 1);
    EXPECT_EQ(tab.writes, 1);
    EXPECT_TRUE(driver.find("Page one"));
}

TEST(FocusTest, TabCyclesThroughFocusableViewsAndFocusLeavesWithTheView) {
    Store<std::string> a{"a"}, b{"b"};
    Store<double> level{0};
    bool showB = true;
    ViewHost host([&] {
        // Besides the first field: a slider, a field that can be swapped for EmptyView, and a
        // disabled field that Tab skips.
        return VStack({TextField("First", a.binding(host)), Slider("Level", level.binding(host), 0, 1),
                       showB ? TextField("Second", b.binding(host)) : EmptyView(),
                       TextField("Off", a.binding(host)).disabled(true)});
    });
    TestDriver driver(host);
    EXPECT_FALSE(driver.focused());
    std::vector<std::string> order;
    for (int i = 0; i < 4; ++i) {
        driver.pressKey(KeyCode::tab);
        order.push_back(focusedLabel(driver));
    }
    // Four Tabs go round the three focusable views and wrap to the first; the disabled field is
    // skipped.
    EXPECT_EQ(order, (std::vector<std::string>{"First", "Level", "Second", "First"}));
    driver.pressKey(KeyCode::tab, ModifierFlags::shift);
    EXPECT_EQ(focusedLabel(driver), "Second");
    showB = false;
    host.invalidate();
    // Removing the focused field clears focus rather than moving it to a neighbour.
    EXPECT_FALSE(driver.focused());
    driver.type("zz"); // nothing focused: typed keys go nowhere
    EXPECT_EQ(a.value, "a");
}

TEST(KeyMonitorTest, MonitorGetsKeysBeforeTheFocusedFieldUntilRemoved) {
    Store<std::string> text{""};
    std::vector<std::uint16_t> seen;
    std::optional<KeyMonitorToken> token;
    ViewHost host([&] { return TextField("Name", text.binding(host)); });
    TestDriver driver(host);
    driver.click("Name");
    // The monitor consumes every key by returning true, so nothing reaches the field while it is
    // installed, Tab included.
    token = addLocalKeyMonitor([&](const KeyEvent& e) {
        seen.push_back(e.keyCode);
        if (e.keyCode == KeyCode::escape) {
            removeKeyMonitor(*token); // a handler may remove itself while it runs
        }
        return true;
    });
    ASSERT_TRUE(token);
    driver.type("ab");
    driver.pressKey(KeyCode::tab);
    EXPECT_EQ(text.value, "");
    EXPECT_EQ(focusedLabel(driver), "Name"); // Tab went to the monitor, not to focus
    driver.pressKey(KeyCode::escape);
    // After it removed itself no monitor is left, and typing reaches the field again.
    EXPECT_EQ(localKeyMonitorCount(), 0u);
    driver.type("c");
    EXPECT_EQ(text.value, "c");
    EXPECT_EQ(seen, (std::vector<std::uint16_t>{KeyCode::a, KeyCode::b, KeyCode::tab, KeyCode::escape}));

    // A monitor that passes keys on leaves them to the field.
    auto passing = addLocalKeyMonitor([](const KeyEvent&) { return false; });
    driver.type("d");
    EXPECT_EQ(text.value, "cd");
    // Removed at the end, as the monitor list outlives this test.
    removeKeyMonitor(*passing);
}

TEST(KeyMonitorTest, TheNewestConsumingMonitorTakesTheKeyAlone) {
    std::vector<std::string> seen;
    const auto older = addLocalKeyMonitor([&](const KeyEvent&) {
        seen.push_back("older");
        return true;
    });
    const auto newer = addLocalKeyMonitor([&](const KeyEvent&) {
        seen.push_back("newer");
        return true;
    });
    // When the newest monitor consumes the key, only it sees the key; once it is removed, the
    // older one gets the next.
    EXPECT_TRUE(offerToKeyMonitors(KeyEvent::typing("a")));
    removeKeyMonitor(*newer);
    EXPECT_TRUE(offerToKeyMonitors(KeyEvent::typing("a")));
    removeKeyMonitor(*older);
    // With no monitors left, offerToKeyMonitors returns false.
    EXPECT_FALSE(offerToKeyMonitors(KeyEvent::typing("a")));
    EXPECT_EQ(seen, (std::vector<std::string>{"newer", "older"}));
}

TEST(ContextMenuTest, SecondaryClickOpensItsMenuAndAChoiceRunsIt) {
    int clears = 0, presses = 0;
    ViewHost host([&] {
        return VStack({Button("Record", [&] { ++presses; }).contextMenu([&] {
                           return std::vector<MenuItem>{MenuItem::button("Clear", [&] { ++clears; })};
                       }),
                       Spacer(0).frame(10, 100)});
    });
    TestDriver driver(host);
    // The point (5, 90) falls on the spacer below the button, which has no menu.
    EXPECT_FALSE(host.secondaryClick({5, 90})); // nothing there has a menu
    // A right-click opens the menu and does not press the button.
    ASSERT_TRUE(driver.rightClick("Record"));
    EXPECT_TRUE(host.hasOpenPopup());
    EXPECT_EQ(presses, 0);
    driver.click("Clear");
    EXPECT_EQ(clears, 1);
    EXPECT_FALSE(host.hasOpenPopup());
    driver.click("Record");
    EXPECT_EQ(presses, 1);
}

TEST(ContextMenuTest, OpensAtTheClickAndPullDownsHangUnderTheirButton) {
    ViewHost host([&] {
        return HStack({Rectangle().frame(300, 300).contextMenu(
                           [] { return std::vector<MenuItem>{MenuItem::button("Clear", [] {})}; }),
                       Menu("Add", [] { return std::vector<MenuItem>{MenuItem::button("One", [] {})}; })})
            .frame(400, 300, Alignment::topLeading);
    });
    host.setProposal(400, 300);
    TestDriver driver(host);
    ASSERT_TRUE(host.secondaryClick({60, 25}));
    // A context menu's top-left corner is the click point itself.
    EXPECT_EQ(host.popupFrames().at(0).origin, (Point{60, 25}));
    driver.pressKey(KeyCode::escape);
    ASSERT_TRUE(host.secondaryClick({295, 295})); // near the foot it moves up to stay whole
    const Rect list = host.popupFrames().at(0);
    // Only y moves: x stays at 295, and the list's bottom edge lands on the window's 300.
    EXPECT_EQ(list.minX(), 295);
    EXPECT_NEAR(list.maxY(), 300, 0.01);
    driver.pressKey(KeyCode::escape);
    driver.click("Add");
    const Rect add = driver.find("Add")->frame;
    // A pull-down hangs below its button, lined up with its leading edge.
    EXPECT_GT(host.popupFrames().at(0).minY(), add.maxY());
    EXPECT_EQ(host.popupFrames().at(0).minX(), add.minX());
}

TEST(ProgressViewTest, BarSaysItsPercentageCutTowardZero) {
    // The percentage is cut toward zero, 0.429 → 42%, and the fraction is clamped to 0…1, so 1.7 →
    // 100% and −1 → 0%.
    const std::pair<double, std::string> cases[] = {{0.429, "42%"}, {0.29, "29%"}, {1.7, "100%"}, {-1, "0%"}};
    for (const auto& [fraction, shown] : cases) {
        ViewHost host([fraction = fraction] { return ProgressView(fraction).frame(260, std::nullopt); });
        TestDriver driver(host);
        EXPECT_EQ(driver.find("Progress")->value, shown) << fraction;
        EXPECT_EQ(driver.find("Progress")->role, "progress");
    }
}

TEST(KeyEventTest, MacKeyCodesAndCharacters) {
    // key() sets characters as the held modifiers would make them, so shift gives "S", while
    // charactersIgnoringModifiers stays "s".
    const KeyEvent s = KeyEvent::key(KeyCode::s, ModifierFlags::shift | ModifierFlags::command);
    EXPECT_EQ(s.keyCode, 1);
    EXPECT_EQ(s.characters, "S");
    EXPECT_EQ(s.charactersIgnoringModifiers, "s");
    EXPECT_TRUE(s.has(ModifierFlags::command));
    EXPECT_EQ(ModifierFlags::command, 0x100000u);
    // A function key carries the function flag along with its key code.
    const KeyEvent f5 = KeyEvent::key(KeyCode::f5);
    EXPECT_EQ(f5.keyCode, 96);
    EXPECT_TRUE(f5.has(ModifierFlags::function));
    EXPECT_EQ(f5.charactersIgnoringModifiers, "\xEF\x9C\x88"); // U+F708
    EXPECT_EQ(KeyEvent::key(KeyCode::escape).characters, "\x1b");
    // typing() works back from the character to a key and modifiers: ? comes from slash with
    // shift, and a character with no key gets KeyCode::none but keeps its text.
    const KeyEvent question = KeyEvent::typing("?");
    EXPECT_EQ(question.keyCode, KeyCode::slash);
    EXPECT_TRUE(question.has(ModifierFlags::shift));
    EXPECT_EQ(KeyEvent::typing("é").keyCode, KeyCode::none);
    EXPECT_EQ(KeyEvent::typing("é").characters, "é");
}

} // namespace
