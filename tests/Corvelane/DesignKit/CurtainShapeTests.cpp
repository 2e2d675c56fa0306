/*
 * Tests the curtain drawing code. It checks the velvet fold gradient stops, the exact outlines
 * from TieBack and Swags element by element, and that each outline moves with its rectangle
 * unchanged. expectPath compares a built Path against Segment rows within 1e-9.
 */
#include "Corvelane/DesignKit/Theme.hpp"
#include "Corvelane/DesignKit/Valance.hpp"
#include "Corvelane/DesignKit/Velvet.hpp"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace corvelane {
namespace {

using platform::ui::Color;
using platform::ui::GradientStop;
using platform::ui::Path;
using platform::ui::Point;
using platform::ui::Rect;
using Kind = Path::Element::Kind;

// Each of n folds spans 1/n and adds four stops: deep at its start, then mid, hi and mid at 0.35,
// 0.55 and 0.75 of the fold's width. For n = 2 that gives 0, 0.175, 0.275 and 0.375. A closing
// deep stop at 1.0 makes 4n + 1 stops, so 13 folds give 53 and zero folds give just that closing
// stop.
TEST(Velvet, FoldStopsRepeatDeepMidHiMidPerFoldAndCloseDeep) {
    const auto stops = Velvet::foldStops(2);
    const std::vector<GradientStop> expected{
        {Theme::velvetDeep, 0},    {Theme::velvetMid, 0.175}, {Theme::velvetHi, 0.275},
        {Theme::velvetMid, 0.375}, {Theme::velvetDeep, 0.5},  {Theme::velvetMid, 0.675},
        {Theme::velvetHi, 0.775},  {Theme::velvetMid, 0.875}, {Theme::velvetDeep, 1.0},
    };
    ASSERT_EQ(stops.size(), expected.size());
    for (size_t i = 0; i < stops.size(); ++i) {
        EXPECT_EQ(stops[i].color, expected[i].color) << i;
        EXPECT_NEAR(stops[i].location, expected[i].location, 1e-12) << i;
    }
    const auto many = Velvet::foldStops(13);
    EXPECT_EQ(many.size(), 53u);
    EXPECT_TRUE(std::is_sorted(many.begin(), many.end(),
                               [](const auto& a, const auto& b) { return a.location < b.location; }));
    const auto none = Velvet::foldStops(0);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].color, Theme::velvetDeep);
    EXPECT_EQ(none[0].location, 1.0);
}

// An expected path element: `to` is checked against p1 and `control` against p2, the latter only
// for quads.
struct Segment {
    Kind kind;
    Point to;
    Point control;
};

// ASSERT on the size stops the comparison before indexing past either list; close elements carry
// no points to check.
void expectPath(const Path& path, const std::vector<Segment>& expected) {
    const auto& elements = path.elements();
    ASSERT_EQ(elements.size(), expected.size());
    for (size_t i = 0; i < elements.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(elements[i].kind, expected[i].kind);
        if (expected[i].kind == Kind::close) {
            continue;
        }
        EXPECT_NEAR(elements[i].p1.x, expected[i].to.x, 1e-9);
        EXPECT_NEAR(elements[i].p1.y, expected[i].to.y, 1e-9);
        if (expected[i].kind == Kind::quad) {
            EXPECT_NEAR(elements[i].p2.x, expected[i].control.x, 1e-9);
            EXPECT_NEAR(elements[i].p2.y, expected[i].control.y, 1e-9);
        }
    }
}

// With no gather, the free edge stays on x = 100 through both curves, so the outline is the
// rectangle.
TEST(TieBack, AtRestIsThePlainRectangle) {
    expectPath(TieBack{0, true}.path(Rect(0, 0, 100, 200)), {
                                                                {Kind::move, {0, 0}, {}},
                                                                {Kind::line, {100, 0}, {}},
                                                                {Kind::quad, {100, 124}, {100, 68.2}},
                                                                {Kind::quad, {100, 200}, {100, 162}},
                                                                {Kind::line, {0, 200}, {}},
                                                                {Kind::close, {}, {}},
                                                            });
}

// Full gather on a 100 × 200 panel pulls the waist in by 50 and the foot in by 15, and moves the
// second control 55 in, to x = 45. At 0.5 each offset halves, to 25, 7.5 and 27.5, measured from
// the left edge for a right-hand panel.
TEST(TieBack, GatherDrawsTheFreeEdgeInToAWaistOnEitherSide) {
    // Left-hand panel: the free edge is its right-hand side.
    expectPath(TieBack{1, true}.path(Rect(0, 0, 100, 200)), {
                                                                {Kind::move, {0, 0}, {}},
                                                                {Kind::line, {100, 0}, {}},
                                                                {Kind::quad, {50, 124}, {100, 68.2}},
                                                                {Kind::quad, {85, 200}, {45, 162}},
                                                                {Kind::line, {0, 200}, {}},
                                                                {Kind::close, {}, {}},
                                                            });
    // Right-hand panel, half gathered: the mirror image, pulled in from the left.
    expectPath(TieBack{0.5, false}.path(Rect(0, 0, 100, 200)), {
                                                                   {Kind::move, {100, 0}, {}},
                                                                   {Kind::line, {0, 0}, {}},
                                                                   {Kind::quad, {25, 124}, {0, 68.2}},
                                                                   {Kind::quad, {7.5, 200}, {27.5, 162}},
                                                                   {Kind::line, {100, 200}, {}},
                                                                   {Kind::close, {}, {}},
                                                               });
}

// Seven swags over 360 × 20 give a move, a line down to y = 11, seven quads, a line to the
// top-right corner and a close: 11 elements.
TEST(Swags, EachSwagDipsToNinetyFivePercentAtItsMiddle) {
    const Path path = Swags{7}.path(Rect(0, 0, 360, 20));
    const auto& e = path.elements();
    ASSERT_EQ(e.size(), 2u + 7u + 2u);
    EXPECT_EQ(e[0].p1, (Point{0, 0}));
    EXPECT_EQ(e[1].p1, (Point{0, 11}));
    Point from = e[1].p1;
    for (int i = 0; i < 7; ++i) {
        const auto& swag = e[2 + i];
        ASSERT_EQ(swag.kind, Kind::quad);
        EXPECT_NEAR(swag.p1.x, (i + 1) * 360.0 / 7, 1e-9);
        EXPECT_NEAR(swag.p1.y, 11, 1e-9);
        // A quadratic's midpoint: a quarter of each end and half the control.
        EXPECT_NEAR(0.25 * from.y + 0.5 * swag.p2.y + 0.25 * swag.p1.y, 19, 1e-9);
        // Each swag starts where the previous one ended, so the midpoint check uses that end.
        from = swag.p1;
    }
    EXPECT_EQ(e[9].p1, (Point{360, 0}));
    EXPECT_EQ(e[10].kind, Kind::close);
}

// Shapes are handed their frame where it sits in the window; the outline must not depend on it.
TEST(CurtainShapes, OutlineMovesWithItsRectangle) {
    // The placed rectangle is the same size offset by (12, 40), so every point, controls included,
    // must shift by exactly that offset.
    const Rect atOrigin(0, 0, 120, 148);
    const Rect placed(12, 40, 120, 148);
    const std::pair<const char*, std::function<Path(const Rect&)>> shapes[] = {
        {"swags", [](const Rect& r) { return Swags{4}.path(r); }},
        {"left tie-back",
         [](const Rect& r) {
             return TieBack{0.8, true}.path(r);
         }},
        {"right tie-back",
         [](const Rect& r) {
             return TieBack{0.8, false}.path(r);
         }},
    };
    // Close elements have no points, so they are skipped; the element counts must match before
    // pairs are compared.
    for (const auto& [name, path] : shapes) {
        SCOPED_TRACE(name);
        const Path home = path(atOrigin);
        const Path moved = path(placed);
        ASSERT_EQ(home.elements().size(), moved.elements().size());
        for (size_t i = 0; i < home.elements().size(); ++i) {
            SCOPED_TRACE(i);
            const auto& a = home.elements()[i];
            const auto& b = moved.elements()[i];
            if (a.kind == Kind::close) {
                continue;
            }
            EXPECT_NEAR(b.p1.x - a.p1.x, 12, 1e-9);
            EXPECT_NEAR(b.p1.y - a.p1.y, 40, 1e-9);
            if (a.kind == Kind::quad) {
                EXPECT_NEAR(b.p2.x - a.p2.x, 12, 1e-9);
                EXPECT_NEAR(b.p2.y - a.p2.y, 40, 1e-9);
            }
        }
    }
}

} // namespace
} // namespace corvelane
