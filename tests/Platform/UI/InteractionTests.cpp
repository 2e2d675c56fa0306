/*
 * Tests that drive a ViewHost or OffscreenHost by hand with pointer, hover, key and scroll events,
 * and use TestDriver to find elements by label and read their frames from the semantics. Each host
 * is built from a closure that reads local flags and vectors, so a test changes one of them and
 * calls invalidate, and the next rebuild sees the change. The cases cover buttons (press, cancel,
 * disabled, hover), hit testing, keyboard shortcuts, help, appear and disappear, state lifetime,
 * scrolling, the scroller knob and text selection.
 */
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ControlLook.hpp"
#include "Platform/UI/OffscreenHost.hpp"
#include "Platform/UI/Scroller.hpp"
#include "Platform/UI/TestDriver.hpp"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// A style that reports what it was given, so tests can see pressed, hover and enabled.
struct Seen {
    int presses = 0;
    // The defaults are what a test reads before the style's body has run.
    bool pressed = false;
    bool hovered = false;
    bool enabled = true;
};

// Each body build copies the press flag, its hover state and the environment's enabled flag into
// the Seen it points at, so the Seen must outlive the host.
class RecordingStyle : public ButtonStyle {
public:
    explicit RecordingStyle(Seen* seen) : seen_(seen) {}
    View makeBody(const ButtonStyleConfiguration& configuration) const override {
        // The closure captures the pointer by value rather than this, so it does not depend on the
        // style object.
        Seen* seen = seen_;
        const bool pressed = configuration.isPressed;
        return StatefulView([seen, pressed, label = configuration.label](Scope& scope) {
            // The hover flag lives in the scope's state under the key "hover", set by onHover;
            // this is what keeps it across rebuilds and lets it follow the row's id.
            auto hover = scope.state("hover", false);
            seen->pressed = pressed;
            seen->hovered = hover.get();
            seen->enabled = scope.environment().isEnabled;
            return label.padding(4).onHover([hover](bool h) { hover.set(h); });
        });
    }

private:
    Seen* seen_;
};

// The action runs on release, not on press, and a rebuild while the button is held does not drop
// the pressed look.
TEST(InteractionTest, ClickRunsTheActionOnceAndPressShowsWhileHeld) {
    Seen seen;
    int runs = 0;
    ViewHost host([&] {
        return VStack({Text("Title"), Button("Go", [&] { ++runs; }).buttonStyle(RecordingStyle(&seen))})
            .padding(10);
    });
    TestDriver driver(host);
    ASSERT_TRUE(driver.press("Go"));
    EXPECT_TRUE(seen.pressed);
    EXPECT_EQ(runs, 0);
    // The press holds while the data changes and the tree is rebuilt under it.
    for (int i = 0; i < 3; ++i) {
        // Invalidate followed by update forces a full rebuild while the press is still held.
        host.invalidate();
        host.update();
    }
    EXPECT_TRUE(seen.pressed);
    driver.release();
    EXPECT_FALSE(seen.pressed);
    EXPECT_EQ(runs, 1);
    // Release leaves the pointer where it went down, so the button still counts as hovered.
    EXPECT_TRUE(seen.hovered); // the pointer is still over it
    EXPECT_FALSE(driver.click("Nothing by that name"));
}

// The HStack's rectangle gives the pointer somewhere to go once it leaves the button.
TEST(InteractionTest, ReleaseOutsideCancelsAndDisabledButtonsNeverPress) {
    Seen seen;
    int runs = 0;
    bool disabled = false;
    ViewHost host([&] {
        return HStack({Button("Go", [&] { ++runs; }).buttonStyle(RecordingStyle(&seen)).disabled(disabled),
                       Rectangle().frame(50, 20)});
    });
    TestDriver driver(host);
    // The semantic frame is in host coordinates, so it can feed raw pointer events.
    const Rect go = driver.find("Go")->frame;
    host.pointerDown(go.center());
    EXPECT_TRUE(seen.pressed);
    // Twenty points past the button's right edge is off the button, so it loses its pressed look
    // while the pointer is still down.
    host.pointerMoved({go.maxX() + 20, go.midY()});
    EXPECT_FALSE(seen.pressed); // dragged off: no longer shown pressed
    host.pointerUp({go.maxX() + 20, go.midY()});
    EXPECT_EQ(runs, 0);

    // The closure reads disabled only on the next rebuild, hence the invalidate.
    disabled = true;
    host.invalidate();
    driver.press("Go");
    EXPECT_FALSE(seen.pressed);
    EXPECT_FALSE(seen.enabled);
    driver.release();
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(driver.find("Go")->enabled);
}

// Rows carry .id(id), so each one keeps its own state when the order changes.
TEST(InteractionTest, HoverAndPressSurviveRebuildsAndFollowIdentity) {
    Seen first, second;
    std::vector<std::string> order = {"a", "b"};
    int rebuilds = 0;
    ViewHost host([&] {
        ++rebuilds;
        std::vector<View> rows;
        for (const auto& id : order) {
            rows.push_back(
                Button(id, [] {}).buttonStyle(RecordingStyle(id == "a" ? &first : &second)).id(id));
        }
        return VStack({.spacing = 4}, std::move(rows));
    });
    TestDriver driver(host);
    driver.hover("b");
    EXPECT_TRUE(second.hovered);
    EXPECT_FALSE(first.hovered);
    // Many rebuilds (store changes, ticks) keep the hover state.
    for (int i = 0; i < 3; ++i) {
        host.invalidate();
        host.update();
    }
    // More than three means at least one build before the loop plus the three it forced.
    EXPECT_GT(rebuilds, 3);
    EXPECT_TRUE(second.hovered);
    // Reordered rows keep their own state by id; the hover follows the pointer to what is under it now.
    order = {"b", "a"};
    host.invalidate();
    host.update();
    EXPECT_FALSE(second.hovered);
    EXPECT_TRUE(first.hovered);
    // Leaving the host clears the hover on whatever was under the pointer.
    host.pointerExited();
    EXPECT_FALSE(first.hovered);
}

// Later ZStack children lie on top; the three full-size overlays take no hits, because they are
// invisible, clear, or told not to take them.
TEST(InteractionTest, HitTestingFindsTheTopmostAndSkipsWhatCannotBeHit) {
    std::vector<std::string> clicks;
    auto record = [&](std::string name) { return [&clicks, name] { clicks.push_back(name); }; };
    ViewHost host([&] {
        return ZStack({
            Button(record("under"), Rectangle().frame(100, 100)).buttonStyle(PlainButtonStyle()),
            Button(record("over"), Rectangle().frame(40, 40)).buttonStyle(PlainButtonStyle()),
            Rectangle().frame(100, 100).opacity(0),              // invisible: lets clicks through
            View(Color::clear).frame(100, 100),                  // clear: lets clicks through
            Rectangle().frame(100, 100).allowsHitTesting(false), // told not to take hits
        });
    });
    // (50, 50) falls on the 40 × 40 button and (5, 5) outside it, so the clicks arrive as "over"
    // then "under".
    host.pointerDown({50, 50});
    host.pointerUp({50, 50});
    host.pointerDown({5, 5});
    host.pointerUp({5, 5});
    EXPECT_EQ(clicks, (std::vector<std::string>{"over", "under"}));

    // An empty stretch of a stack takes no click unless a content shape says so.
    clicks.clear();
    // Both buttons hold a Text and a Spacer; the Spacer's stretch is empty, and only the button
    // with a content shape takes clicks there.
    ViewHost row([&] {
        return HStack({Button(record("bare"), HStack({Text("x"), Spacer()}).frame(100, 20))
                           .buttonStyle(PlainButtonStyle()),
                       Button(record("shaped"),
                              HStack({Text("x"), Spacer()}).frame(100, 20).contentShape(RectangleShape()))
                           .buttonStyle(PlainButtonStyle())});
    });
    // Both points lie far right of each button's text, in its Spacer's stretch.
    for (Point p : {Point{90, 10}, Point{198, 10}}) {
        row.pointerDown(p);
        row.pointerUp(p);
    }
    EXPECT_EQ(clicks, (std::vector<std::string>{"shaped"}));
}

// keyDown reports whether any button took the key. Return fires Raise. Escape fires Cancel and not
// the invisible Hidden; once Cancel is disabled, escape finds no visible enabled button.
TEST(InteractionTest, KeyboardShortcutsFireTheVisibleEnabledButton) {
    std::vector<std::string> fired;
    bool cancelEnabled = true;
    ViewHost host([&] {
        return VStack({Button("Raise", [&] { fired.push_back("raise"); })
                           .keyboardShortcut(KeyboardShortcut::defaultAction),
                       Button("Cancel", [&] { fired.push_back("cancel"); })
                           .keyboardShortcut(KeyboardShortcut::cancelAction)
                           .disabled(!cancelEnabled),
                       Button("Hidden", [&] { fired.push_back("hidden"); })
                           .keyboardShortcut(KeyboardShortcut::cancelAction)
                           .opacity(0)});
    });
    EXPECT_TRUE(host.keyDown(Key::returnKey));
    EXPECT_TRUE(host.keyDown(Key::escape));
    cancelEnabled = false;
    host.invalidate();
    EXPECT_FALSE(host.keyDown(Key::escape));
    EXPECT_EQ(fired, (std::vector<std::string>{"raise", "cancel"}));
}

// helpAt gives the help of the view under a point, or nothing for a view without help or a point
// outside every view; the semantics carry the same text.
TEST(InteractionTest, HelpIsThatOfTheViewUnderThePoint) {
    ViewHost host([] {
        return HStack({Symbol("gearshape").help("Settings"),
                       Symbol("power").help("Quit Corvelane (puts everything back)"), Text("No help")});
    });
    TestDriver driver(host);
    const auto centre = [&](const std::string& label) {
        const auto frame = driver.find(label)->frame;
        return Point{frame.midX(), frame.midY()};
    };
    EXPECT_EQ(host.helpAt(centre("gearshape")), "Settings");
    EXPECT_EQ(host.helpAt(centre("power")), "Quit Corvelane (puts everything back)");
    EXPECT_FALSE(host.helpAt(centre("No help")));
    EXPECT_FALSE(host.helpAt({-5, -5}));
    EXPECT_EQ(driver.find("power")->help, "Quit Corvelane (puts everything back)");
}

// The second update rebuilds with the banner still shown, so appear fires once; removing the
// banner fires disappear once.
TEST(InteractionTest, AppearAndDisappearFireOnFirstAndLastSight) {
    std::vector<std::string> events;
    bool shown = true;
    ViewHost host([&] {
        return VStack({Text("always"),
                       shown ? Text("banner").onAppear([&] { events.push_back("appear"); }).onDisappear([&] {
                           events.push_back("disappear");
                       })
                             : EmptyView()});
    });
    host.update();
    host.invalidate();
    host.update();
    EXPECT_EQ(events, (std::vector<std::string>{"appear"}));
    shown = false;
    host.invalidate();
    host.update();
    EXPECT_EQ(events, (std::vector<std::string>{"appear", "disappear"}));
}

// lastCount is written on every body build, so it shows the state the view was rebuilt with.
TEST(InteractionTest, StateIsDroppedWhenItsViewIsGone) {
    bool shown = true;
    int lastCount = -1;
    ViewHost host([&] {
        if (!shown) {
            return EmptyView();
        }
        return StatefulView([&](Scope& scope) {
            auto count = scope.state("count", 0);
            lastCount = count.get();
            return Button("More", [count] { count.set(count.get() + 1); });
        });
    });
    TestDriver driver(host);
    driver.click("More");
    driver.click("More");
    EXPECT_EQ(lastCount, 2);
    shown = false;
    host.invalidate();
    // A rebuild that replaces the view with EmptyView drops its state, so the view returns with
    // count at 0.
    host.update();
    shown = true;
    host.invalidate();
    host.update();
    EXPECT_EQ(lastCount, 0);
}

} // namespace

namespace {

// A 100 × 50 scroll view of ten 20-point rows (200 points of content) sits above a 50-point
// rectangle, 100 points tall in all. A scroll event over it reports whether it scrolled.
TEST(ScrollTest, ScrollsWithinTheContentAndClipsHits) {
    std::vector<int> clicked;
    ViewHost host([&] {
        std::vector<View> rows;
        for (int i = 0; i < 10; ++i) {
            rows.push_back(Button([&clicked, i] { clicked.push_back(i); },
                                  Rectangle()
                                      .frame(std::nullopt, 20)
                                      .accessibilityElement()
                                      .accessibilityLabel("row" + std::to_string(i)))
                               .buttonStyle(PlainButtonStyle()));
        }
        return VStack({.spacing = 0},
                      {ScrollView(Axis::vertical, VStack({.spacing = 0}, rows)).frame(100, 50),
                       Rectangle().frame(100, 50)});
    });
    TestDriver driver(host);
    const auto rowY = [&](int i) { return driver.find("row" + std::to_string(i))->frame.minY(); };
    EXPECT_EQ(host.update().height, 100);
    EXPECT_EQ(rowY(0), 0);

    // The third argument is the vertical delta: scrolling 30 puts row 0 at −30 and row 2 at 2 × 20
    // − 30 = 10.
    EXPECT_TRUE(host.scroll({50, 25}, 0, 30));
    EXPECT_EQ(rowY(0), -30);
    EXPECT_EQ(rowY(2), 10);
    host.invalidate();
    host.update();
    EXPECT_EQ(rowY(0), -30); // the offset is the view's own state

    // The offset is held at 200 − 50 = 150, so row 9 sits at 9 × 20 − 150 = 30; the −5000 then
    // holds it at 0.
    host.scroll({50, 25}, 0, 1000);
    EXPECT_EQ(rowY(9), 30); // held at the content's end
    host.scroll({50, 25}, 0, -5000);
    EXPECT_EQ(rowY(0), 0);
    EXPECT_FALSE(host.scroll({50, 75}, 0, 10)); // below the scroll view: nothing scrolls
    EXPECT_FALSE(host.scroll({50, 25}, 10, 0)); // across its axis

    // Rows scrolled out of view take no clicks; what is drawn there does.
    host.pointerDown({50, 60});
    host.pointerUp({50, 60});
    host.pointerDown({50, 45});
    host.pointerUp({50, 45});
    EXPECT_EQ(clicked, (std::vector<int>{2}));
}

// A window that measures its fitting size before it is given its height (a popover sizing itself
// to its content) sees the whole content, and the position comes back with the height.
TEST(ScrollTest, AFittingPassKeepsThePosition) {
    // Layout without a height offer shows all 200 points from the top. The offset comes back when
    // the 50-point offer returns, but a 400-point offer fits the content, resets it to 0, and it
    // stays there.
    ViewHost host([] {
        std::vector<View> rows;
        for (int i = 0; i < 10; ++i) {
            rows.push_back(Rectangle().frame(100, 20).accessibilityElement().accessibilityLabel(
                "row" + std::to_string(i)));
        }
        return ScrollView(Axis::vertical, VStack({.spacing = 0}, rows));
    });
    TestDriver driver(host);
    const auto rowY = [&](int i) { return driver.find("row" + std::to_string(i))->frame.minY(); };
    host.setProposal(100, 50);
    host.scroll({50, 25}, 0, 30);
    ASSERT_EQ(rowY(0), -30);

    host.setProposal(100, std::nullopt);
    EXPECT_EQ(host.update().height, 200);
    EXPECT_EQ(rowY(0), 0);
    host.setProposal(100, 50);
    EXPECT_EQ(rowY(0), -30);
    host.setProposal(100, 400); // room for all of it: back at the top
    EXPECT_EQ(rowY(0), 0);
    host.setProposal(100, 50);
    EXPECT_EQ(rowY(0), 0);
}

// The knob is read at x 74, near the right edge of the 80-point view, against white content. At
// the end of 200 points in 100, it fills the lower half. It is still shown after 0.5 seconds,
// partly faded after 0.75 and gone after 1.25, with isAnimating true until then.
TEST(ScrollerTest, ShowsWhileScrollingAndFadesOnTheHostsClock) {
    // Light content, 200 points of it in a 100-point room: the knob is half the track.
    OffscreenHost host(
        [] {
            return ScrollView(Axis::vertical, Rectangle().fill(Color::white).frame(80, 200)).frame(80, 100);
        },
        {.size = Size{80, 100}, .scale = 1});
    EXPECT_EQ(host.render().colorAt({74, 20}).red, 1); // no knob before any scrolling
    ASSERT_TRUE(host.scroll({40, 50}, 0, 100));        // to the end: the knob sits at the foot
    EXPECT_LT(host.render().colorAt({74, 80}).red, 0.7);
    EXPECT_EQ(host.render().colorAt({74, 20}).red, 1);
    EXPECT_TRUE(host.isAnimating()); // it asks for frames until it has faded
    host.advance(0.5);
    EXPECT_LT(host.render().colorAt({74, 80}).red, 0.7);
    host.advance(0.25);
    const double fading = host.render().colorAt({74, 80}).red;
    EXPECT_GT(fading, 0.7);
    EXPECT_LT(fading, 1);
    host.advance(0.5);
    EXPECT_EQ(host.render().colorAt({74, 80}).red, 1);
    EXPECT_FALSE(host.isAnimating());
    // A zero delta does not count as a scroll and brings no knob back.
    EXPECT_FALSE(host.scroll({40, 50}, 0, 0)); // no movement, no knob
    EXPECT_EQ(host.render().colorAt({74, 80}).red, 1);
}

// The room is 100 × 200 and the track is inset 3 points at each end. A vertical content of 400
// gives a 194-point track and a 97-point knob; at the end offset of 200 it sits at 3 + 194 − 97 =
// 100. For 40000 it would be 0.97, so it is held at 20. Horizontally, 400 gives 23.5 of 94, and
// halfway, at 150 of 300, puts it at 3 + 70.5 / 2 = 38.25.
TEST(ScrollerTest, KnobFollowsTheOffsetAlongItsTrack) {
    const Rect room(0, 0, 100, 200);
    struct Case {
        Axis axis;
        Size content;
        double offset;
        std::optional<Rect> thumb;
    };
    const Case cases[] = {
        {Axis::vertical, {100, 200}, 0, std::nullopt},           // it all fits
        {Axis::vertical, {100, 400}, 0, Rect(91, 3, 6, 97)},     // half the room: half the track
        {Axis::vertical, {100, 400}, 200, Rect(91, 100, 6, 97)}, // at the end
        {Axis::vertical, {100, 400}, 900, Rect(91, 100, 6, 97)}, // past it: held there
        {Axis::vertical, {100, 40000}, 0, Rect(91, 3, 6, 20)},   // never shorter than 20
        {Axis::horizontal, {400, 200}, 150, Rect(38.25, 191, 23.5, 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(scrollerThumb(c.axis, room, c.content, c.offset), c.thumb);
    }
    EXPECT_EQ(scrollerOpacity(-1), 0);
    EXPECT_EQ(scrollerOpacity(0), 1);
}

TEST(TextSelectionTest, OnlyMarkedTextSelectsAndTheSelectionIsDrawnInTheSelectionColour) {
    std::vector<std::string> copied;
    OffscreenHost host(
        [] {
            return VStack({.alignment = HorizontalAlignment::leading, .spacing = 10},
                          {Text("select me").font(Font::system(20)).textSelection(true),
                           Text("not me").font(Font::system(20))})
                .padding(10);
        },
        {.size = Size{200, 80}, .scale = 1});
    // Only the second slot of the pasteboard is filled: it takes the copied text.
    host.setPasteboard({nullptr, [&](const std::string& text) { copied.push_back(text); }});
    TestDriver driver(host);
    const Rect marked = driver.find("select me")->frame, plain = driver.find("not me")->frame;
    const KeyEvent commandC = KeyEvent::key(KeyCode::c, ModifierFlags::command);

    // A drag across text that is not marked for selection selects nothing, so command-C goes
    // unhandled.
    host.pointerDown({plain.minX() + 1, plain.midY()});
    host.pointerMoved({plain.maxX(), plain.midY()});
    host.pointerUp({plain.maxX(), plain.midY()});
    EXPECT_EQ(host.selectedText(), std::nullopt);
    EXPECT_FALSE(host.keyDown(commandC));

    // A drag from the end back into the text selects from where it went down.
    host.pointerDown({marked.maxX() - 1, marked.midY()});
    host.pointerMoved({marked.minX() + marked.width() * 0.72, marked.midY()});
    EXPECT_EQ(host.selectedText(), "me");
    // A point just inside the selected text's corner shows the light scheme's selected-text
    // background.
    const RGBA behind = host.render().colorAt({marked.maxX() - 2, marked.minY() + 2});
    const RGBA selection = SystemColor::selectedTextBackground.resolve(ColorScheme::light);
    EXPECT_NEAR(behind.red, selection.red, 0.01);
    EXPECT_NEAR(behind.green, selection.green, 0.01);
    EXPECT_NEAR(behind.blue, selection.blue, 0.01);
    host.pointerUp({marked.minX() + marked.width() * 0.72, marked.midY()});
    EXPECT_TRUE(host.keyDown(commandC));
    // Command-C copies, but the same key with shift added is not taken.
    EXPECT_FALSE(host.keyDown(KeyEvent::key(KeyCode::c, ModifierFlags::command | ModifierFlags::shift)));
    EXPECT_EQ(copied, std::vector<std::string>{"me"});

    // A double-click takes the word under it.
    for (int clickCount = 1; clickCount <= 2; ++clickCount) {
        // The second pass gives clickCount 2 at the same point, and the selection becomes the word
        // under it.
        host.pointerDown({marked.minX() + marked.width() * 0.2, marked.midY()}, clickCount);
        host.pointerUp({marked.minX() + marked.width() * 0.2, marked.midY()});
    }
    EXPECT_EQ(host.selectedText(), "select");
}

} // namespace
