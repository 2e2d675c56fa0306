/*
 * Stacks the theatre header from back to front: the floor, the `stage` view, the two velvet
 * panels, the `front` view, the valance and the footlights. It then clips the stack to a rounded
 * card and forces the dark scheme. `open` and `lit` are animated once at the top, so the panel
 * width, the floor light and both content fades follow one animation.
 */
#include "Corvelane/DesignKit/Proscenium.hpp"

#include "Corvelane/DesignKit/CurtainGeometry.hpp"
#include "Corvelane/DesignKit/Rivodevada.hpp"
#include "Corvelane/DesignKit/Theme.hpp"
#include "Corvelane/DesignKit/Valance.hpp"
#include "Corvelane/DesignKit/Velvet.hpp"
#include "Platform/UI/State.hpp"

namespace corvelane {

using namespace platform::ui;

namespace {

// Bottom-aligned layers: a black base, a radial glow near the top whose radius is 0.55 of the
// width, a blurred pool 0.62 of the width wide lifted 8 points, and the boards strip
// `curtain::floorHeight` high.
View stageFloor(double width, double lit) {
    return ZStack(
        Alignment::bottom,
        {
            View(Theme::stageBlack),
            View(RadialGradient{
                Gradient::colors({Theme::lightGlow.opacity(curtain::stageGlowOpacity(lit)), Color::clear}),
                UnitPoint{0.5, 0.05}, 0, 0.55 * width}),
            Ellipse()
                .fill(Theme::lightGlow.opacity(curtain::floorPoolOpacity(lit)))
                .frame(0.62 * width, 26)
                .offset(0, -8)
                .blur(10),
            Rectangle()
                .fill(LinearGradient{
                    Gradient::colors({Theme::boards.opacity(0.9), Theme::boards.opacity(0.35)}),
                    UnitPoint::bottom, UnitPoint::top})
                .frame(std::nullopt, curtain::floorHeight),
        });
}

} // namespace

View Proscenium(double open, double lit, double height, View stage, View front) {
    return StatefulView([=](Scope& scope) {
               // The thresholds decide the end values; every part then moves along the same animation.
               const double opening = scope.animate("open", open);
               const double light = scope.animate("lit", lit);
               // The fades take their end values from the target `open`, not the animated
               // `opening`, and are then animated themselves. The thresholds pick where each fade
               // ends, while the motion comes from the animation.
               const double stageAlpha = scope.animate("stage", curtain::stageOpacity(open));
               const double frontAlpha = scope.animate("front", curtain::frontOpacity(open));
               // The lamps get a plain on/off from the target `lit`; `Rivodevada` animates its own
               // cross-fade.
               const bool lampsLit = curtain::footlightsLit(lit);
               return GeometryReader([=](Size size) {
                   const double w = size.width;
                   // Panel width follows the animated `opening` and the offered width; the zero
                   // spacer between the two panels pushes them to the left and right edges.
                   const double panel = curtain::panelWidth(w, opening);
                   return ZStack(Alignment::top,
                                 {
                                     stageFloor(w, light),
                                     stage.frame(curtain::stageWidth(w, panel), height).opacity(stageAlpha),
                                     HStack({VerticalAlignment::center, 0},
                                            {
                                                View(Velvet{opening, true}).frame(panel, std::nullopt),
                                                Spacer(0),
                                                View(Velvet{opening, false}).frame(panel, std::nullopt),
                                            }),
                                     front.frame(w, height).opacity(frontAlpha),
                                     View(Valance{}).frame(std::nullopt, curtain::valanceHeight),
                                     VStack({HorizontalAlignment::center, 0},
                                            {Spacer(), View(Rivodevada{lampsLit}).padding(Edges::bottom, 3)}),
                                 })
                       .frame(w, height)
                       .clipShape(RoundedRectangleShape(Theme::Radius::card))
                       .overlay(
                           RoundedRectangle(Theme::Radius::card).strokeBorder(Color::black.opacity(0.35), 1))
                       .environment(ColorScheme::dark);
               });
           })
        .frame(std::nullopt, height);
}

} // namespace corvelane
