/*
 * Tests the layout engine by building view trees, laying each out in an offscreen ViewHost at a
 * proposed width (and optionally a height), and checking the answered size and the frames that
 * labelled elements report through the semantic dump. box makes a labelled rectangle of fixed
 * size. natural measures a string with the shared TextEngine, so expectations follow the font
 * rather than hard-coded text widths. expectRect compares all four edges within tolerance. The
 * line-limit, truncation and scaling tests call TextEngine directly, without a host.
 */
#include "Platform/UI/OffscreenHost.hpp"
#include "Platform/UI/TextEngine.hpp"
#include "Platform/UI/Tree.hpp"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// Half-point slack used by every size and position comparison, so fractional differences in
// measured sizes do not fail a test.
constexpr double tolerance = 0.5;

// Lays out `view` for a proposal and returns the frame of each accessibility text in order.
struct Laid {
    Size size;
    std::vector<SemanticElement> elements;
    // Returns the first element whose label matches, so a duplicate label always resolves to the
    // earlier element. A missing label records a non-fatal failure and returns a default Rect, so
    // the test goes on.
    Rect frameOf(const std::string& label) const {
        for (const auto& e : elements) {
            if (e.label == label) {
                return e.frame;
            }
        }
        ADD_FAILURE() << "no element " << label;
        return {};
    }
};

// The proposal must be set before update. The semantics are read after update, so their frames
// come from that same pass. Leaving height out proposes no height.
Laid lay(View view, std::optional<double> width, std::optional<double> height = std::nullopt) {
    ViewHost host([view] { return view; });
    host.setProposal(width, height);
    Laid out;
    out.size = host.update();
    out.elements = host.semantics();
    return out;
}

Size natural(const std::string& text, Font font = Font::system(13)) {
    Environment env;
    env.font = font;
    // A nullopt width puts no width limit on the text, giving its single-line natural size.
    return TextEngine::shared().layout(text, env, std::nullopt)->size();
}

void expectRect(const Rect& r, double x, double y, double w, double h, const char* what) {
    EXPECT_NEAR(r.minX(), x, tolerance) << what;
    EXPECT_NEAR(r.minY(), y, tolerance) << what;
    EXPECT_NEAR(r.width(), w, tolerance) << what;
    EXPECT_NEAR(r.height(), h, tolerance) << what;
}

// A marker of known size that shows up in the semantic dump.
View box(const std::string& name, double w, double h) {
    // The accessibility element and label put the rectangle into the semantic dump where frameOf
    // can find it. The frame fixes its size whatever is offered.
    return Rectangle().frame(w, h).accessibilityElement().accessibilityLabel(name);
}

// Padding of 10 leaves 280 of the 300. The icon starts at 10, the title at 10 + 20 + 8 = 38, and
// each child is centred within the row height.
TEST(LayoutTest, HStackGivesFixedChildrenFirstAndSpacersTheRest) {
    const Size title = natural("Settings");
    const auto laid =
        lay(HStack({box("icon", 20, 20), Text("Settings"), Spacer(), box("end", 30, 10)}).padding(10), 300);
    EXPECT_NEAR(laid.size.width, 300, tolerance);
    const double rowHeight = std::max(20.0, title.height);
    EXPECT_NEAR(laid.size.height, rowHeight + 20, tolerance);
    expectRect(laid.frameOf("icon"), 10, 10 + (rowHeight - 20) / 2, 20, 20, "icon");
    // Standard 8 pt between views; none beside the spacer.
    expectRect(laid.frameOf("Settings"), 38, 10 + (rowHeight - title.height) / 2, title.width, title.height,
               "title");
    // 300 − 10 padding − 30 = 260, so the spacer absorbs everything between the title and the end
    // box.
    expectRect(laid.frameOf("end"), 260, 10 + (rowHeight - 10) / 2, 30, 10, "end");
}

TEST(LayoutTest, CompetingTextsShareAndPriorityWins) {
    const std::string a = "Covers them with your wallpaper", b = "Keeps the app in front and the one sharing";
    const auto shared = lay(HStack({.alignment = VerticalAlignment::top, .spacing = 0},
                                   {Text(a).lineLimit(1), Text(b).lineLimit(1)}),
                            200);
    // Neither fits in half; each is offered an even share of what is left.
    EXPECT_NEAR(shared.frameOf(a).width() + shared.frameOf(b).width(), 200, 4);
    // With equal priority, neither text gets more than half. The sum only has to come within 4
    // points of 200, because a truncated text may answer slightly less than its share.
    EXPECT_LE(shared.frameOf(a).width(), 100 + tolerance);

    // With the higher priority, b is sized first from an offer of its natural width plus 40. It
    // gets all of its natural width, leaving a at most 40.
    const auto favoured = lay(HStack({.alignment = VerticalAlignment::top, .spacing = 0},
                                     {Text(a).lineLimit(1), Text(b).lineLimit(1).layoutPriority(1)}),
                              natural(b).width + 40);
    EXPECT_NEAR(favoured.frameOf(b).width(), natural(b).width, tolerance);
    EXPECT_LE(favoured.frameOf(a).width(), 40 + tolerance);
}

TEST(LayoutTest, VStackAlignsAndSpaces) {
    const struct {
        HorizontalAlignment alignment;
        double expectedX;
    } cases[] = {{HorizontalAlignment::leading, 0},
                 {HorizontalAlignment::center, 25},
                 {HorizontalAlignment::trailing, 50}};
    for (const auto& c : cases) {
        const auto laid = lay(
            VStack({.alignment = c.alignment, .spacing = 6}, {box("wide", 80, 10), box("narrow", 30, 12)}),
            std::nullopt);
        // The stack is as wide as its widest child (80) and 10 + 6 + 12 = 28 tall.
        EXPECT_NEAR(laid.size.width, 80, tolerance);
        EXPECT_NEAR(laid.size.height, 28, tolerance);
        // The narrow box sits at x = 0, (80 − 30) / 2 = 25 or 80 − 30 = 50, and at y = 10 + 6 =
        // 16.
        expectRect(laid.frameOf("narrow"), c.expectedX, 16, 30, 12, "narrow");
    }
}

TEST(LayoutTest, FramesPaddingAndFixedSize) {
    const struct {
        const char* name;
        View view;
        std::optional<double> proposedWidth;
        double width, height;
    } cases[] = {
        {"fixed frame answers its size", box("b", 10, 10).frame(40, 30), 200, 40, 30},
        {"padding grows the answer", box("b", 10, 10).padding(EdgeInsets{1, 2, 3, 4}), 200, 16, 14},
        {"maxWidth infinity takes the offer", box("b", 10, 10).frame(FrameLimits{.maxWidth = infinity}), 200,
         200, 10},
        {"maxWidth infinity with no offer hugs", box("b", 10, 10).frame(FrameLimits{.maxWidth = infinity}),
         std::nullopt, 10, 10},
        {"minWidth raises a small child", box("b", 10, 10).frame(FrameLimits{.minWidth = 26}), 200, 26, 10},
        {"minWidth keeps a larger child", box("b", 40, 10).frame(FrameLimits{.minWidth = 26}), 200, 40, 10},
        {"min and max take the offer between them",
         box("b", 10, 10).frame(FrameLimits{.minWidth = 50, .maxWidth = 150}), 120, 120, 10},
        {"maxWidth caps the offer", box("b", 10, 10).frame(FrameLimits{.maxWidth = 150}), 300, 150, 10},
        {"minHeight on a row", box("b", 10, 20).frame(FrameLimits{.minHeight = 28}), 200, 10, 28},
        {"a shape takes the offer", Rectangle(), 200, 200, 10},
    };
    for (const auto& c : cases) {
        const auto laid = lay(c.view, c.proposedWidth);
        // For the padding case, the expected 16 × 14 implies the second and fourth insets are
        // horizontal (2 + 4 = 6) and the first and third vertical (1 + 3 = 4). For min and max,
        // the offer of 120 lies between 50 and 150, so it is taken as is.
        EXPECT_NEAR(laid.size.width, c.width, tolerance) << c.name;
        EXPECT_NEAR(laid.size.height, c.height, tolerance) << c.name;
    }

    // The child sits in the frame by the frame's alignment.
    const auto aligned = lay(box("b", 10, 10).frame(40, 30, Alignment::bottomTrailing), 200);
    // Bottom-trailing in a 40 × 30 frame puts the 10 × 10 child at x = 40 − 10 = 30 and y = 30 −
    // 10 = 20.
    expectRect(aligned.frameOf("b"), 30, 20, 10, 10, "aligned");
}

TEST(LayoutTest, TextWrapsAtTheOfferAndFixedSizeKeepsOneLine) {
    const std::string sentence = "Starts by itself when an app shares or records your screen.";
    const Size line = natural(sentence);
    const auto wrapped = lay(Text(sentence), 150);
    EXPECT_LE(wrapped.size.width, 150 + tolerance);
    EXPECT_GT(wrapped.size.height, line.height * 2.5); // at least three lines
    // A text answers the width it uses, not the width offered.
    EXPECT_NEAR(lay(Text("Hi"), 150).size.width, natural("Hi").width, tolerance);
    // fixedSize horizontally: one line at its natural width whatever the offer.
    const auto fixed = lay(Text(sentence).fixedSize(true, false), 150);
    EXPECT_NEAR(fixed.size.width, line.width, tolerance);
    EXPECT_NEAR(fixed.size.height, line.height, tolerance);
    // A wrapping text beside fixed views takes what is left of the row.
    const auto row = lay(HStack({.alignment = VerticalAlignment::top, .spacing = 8},
                                {box("icon", 14, 14), Text(sentence).fixedSize(false, true), Spacer(0)}),
                         200);
    // 22 is the 14-point icon plus the 8-point spacing.
    EXPECT_NEAR(row.frameOf(sentence).minX(), 22, tolerance);
    EXPECT_LE(row.frameOf(sentence).maxX(), 200 + tolerance);
    // Fixing only the vertical size lets the text wrap to the remaining width but keep its full
    // wrapped height, which sets the row's height.
    EXPECT_NEAR(row.size.height, row.frameOf(sentence).height(), tolerance);
}

TEST(LayoutTest, LineLimitTruncatesAtTheChosenEnd) {
    const std::string text = "Zoom is sharing the whole screen right now";
    const struct {
        TruncationMode mode;
        bool ellipsisFirst, ellipsisLast;
    } cases[] = {{TruncationMode::tail, false, true},
                 {TruncationMode::head, true, false},
                 {TruncationMode::middle, false, false}};
    // Tail truncation puts the ellipsis last and head truncation puts it first. Middle truncation
    // puts it at neither end but still somewhere inside.
    for (const auto& c : cases) {
        Environment env;
        env.lineLimit = 1;
        env.truncationMode = c.mode;
        auto layout = TextEngine::shared().layout(text, env, 120);
        EXPECT_TRUE(layout->isTruncated());
        EXPECT_EQ(layout->lineCount(), 1);
        EXPECT_LE(layout->size().width, 120 + tolerance);
        const std::string shown = layout->shownText();
        const std::string ellipsis = "…";
        EXPECT_NE(shown.find(ellipsis), std::string::npos) << shown;
        // rfind at position 0 is a starts-with check.
        EXPECT_EQ(shown.rfind(ellipsis, 0) == 0, c.ellipsisFirst) << shown;
        // Compares the last three bytes because "…" is three bytes in UTF-8.
        EXPECT_EQ(shown.size() >= 3 && shown.compare(shown.size() - 3, 3, ellipsis) == 0, c.ellipsisLast)
            << shown;
    }
    // Two lines allowed: wraps once, then truncates.
    Environment two;
    two.lineLimit = 2;
    // The doubled text cannot fit in two 120-point lines, so the second line must end truncated.
    auto layout = TextEngine::shared().layout(text + " " + text, two, 120);
    EXPECT_EQ(layout->lineCount(), 2);
    EXPECT_TRUE(layout->isTruncated());
}

TEST(LayoutTest, MinimumScaleFactorShrinksBeforeTruncating) {
    const std::string title = "Mute Alert Sounds";
    const double full = natural(title).width;
    Environment env;
    env.lineLimit = 1;
    env.minimumScaleFactor = 0.85;
    // Fits at 90 %: shrunk, not truncated.
    auto shrunk = TextEngine::shared().layout(title, env, full * 0.9);
    EXPECT_FALSE(shrunk->isTruncated());
    EXPECT_LE(shrunk->size().width, full * 0.9 + tolerance);
    // Needs 50 %: shrinks to the floor, then truncates.
    auto cut = TextEngine::shared().layout(title, env, full * 0.5);
    EXPECT_TRUE(cut->isTruncated());
    // A 0.5 scale is below the floor, so the text shrinks only to about 0.85 and is then cut. Its
    // height falling between 0.8 and 1.0 of natural shows that scale was applied.
    EXPECT_LT(cut->size().height, natural(title).height);
    EXPECT_GT(cut->size().height, natural(title).height * 0.8);
}

// A tile as wide as its column.
View tile(const std::string& name) {
    // A nullopt width leaves the width to the offer, so the tile fills its column.
    return Rectangle().frame(std::nullopt, 36).accessibilityElement().accessibilityLabel(name);
}

TEST(LayoutTest, GridSharesTheWidthAndRowsTakeTheTallestCell) {
    const auto laid = lay(LazyVGrid({GridItem::flexible().withSpacing(6), GridItem::flexible()},
                                    {.spacing = 6}, {tile("a"), box("b", 10, 20), tile("c")}),
                          206);
    EXPECT_NEAR(laid.size.width, 206, tolerance);
    EXPECT_NEAR(laid.size.height, 36 + 6 + 36, tolerance);
    // The first column's 6-point spacing leaves (206 − 6) / 2 = 100 for each column, so the second
    // column starts at 106.
    expectRect(laid.frameOf("a"), 0, 0, 100, 36, "a");
    // b is centred in its cell: 106 + (100 − 10) / 2 = 151 across and (36 − 20) / 2 = 8 down in
    // the 36-point row.
    expectRect(laid.frameOf("b"), 106 + 45, 8, 10, 20, "b");
    // The second row starts at 36 + 6 = 42.
    expectRect(laid.frameOf("c"), 0, 42, 100, 36, "c");

    // No columns given: one column, not a crash.
    const auto single = lay(LazyVGrid({}, {.spacing = 4}, {box("x", 10, 10), box("y", 10, 10)}), 100);
    // One column stacks both boxes: 10 + 4 + 10 = 24.
    EXPECT_NEAR(single.size.height, 24, tolerance);
}

TEST(LayoutTest, GroupsSpliceIntoTheirStackAndEmptyViewsTakeNoRoom) {
    const std::vector<int> rows = {1, 2};
    const auto laid = lay(VStack({.alignment = HorizontalAlignment::leading, .spacing = 4},
                                 {box("top", 10, 10),
                                  ForEach(
                                      rows, [](int n) { return n; },
                                      [](int n) { return box("row" + std::to_string(n), 10, 10); }),
                                  EmptyView(), box("bottom", 10, 10)}),
                          std::nullopt);
    // ForEach adds two children of its own. The four boxes give 40 and the three gaps give 12, so
    // EmptyView adds neither height nor a gap.
    EXPECT_NEAR(laid.size.height, 4 * 10 + 3 * 4, tolerance);
    expectRect(laid.frameOf("row1"), 0, 14, 10, 10, "row1");
    expectRect(laid.frameOf("row2"), 0, 28, 10, 10, "row2");
    // The bottom box follows row2 at 28 + 10 + 4, with only one gap between them.
    expectRect(laid.frameOf("bottom"), 0, 42, 10, 10, "bottom");
}

TEST(LayoutTest, GeometryReaderBuildsFromTheOfferedSize) {
    Size seen;
    const auto laid = lay(GeometryReader([&seen](Size s) {
                              seen = s;
                              return box("inner", s.width / 2, 4);
                          }).frame(std::nullopt, 40),
                          180);
    // The reader sees the width offered by lay and the 40-point height fixed by the frame, and
    // builds an inner box half that width (90).
    EXPECT_NEAR(seen.width, 180, tolerance);
    EXPECT_NEAR(seen.height, 40, tolerance);
    expectRect(laid.frameOf("inner"), 0, 0, 90, 4, "inner");
}

TEST(LayoutTest, OffsetAndEffectsDoNotChangeLayout) {
    const auto laid =
        lay(HStack({.spacing = 0}, {box("a", 10, 10).offset(5, 7).opacity(0.5).shadow(Color::black, 4),
                                    box("b", 10, 10).scaleEffect(2).blur(3)}),
            std::nullopt);
    EXPECT_NEAR(laid.size.width, 20, tolerance);
    // The offset moves a's reported frame by (5, 7). Its layout slot stays 10 wide, so b still
    // starts at x = 10 despite its scale and blur.
    expectRect(laid.frameOf("a"), 5, 7, 10, 10, "a moved");
    expectRect(laid.frameOf("b"), 10, 0, 10, 10, "b in place");
}

} // namespace
