#pragma once

// The view kit's builder API. A view is a value built by a function and rebuilt by its host
// whenever the data it reads changes:
//
//   View banner(const std::string& text) {
//       return HStack({.alignment = VerticalAlignment::top, .spacing = 8},
//                     {Symbol("keyboard").font(Font::system(11.5, FontWeight::semibold)),
//                      Text(text).font(Font::system(11.5)).fixedSize(false, true), Spacer(0)})
//           .padding(EdgeInsets{8, 10, 8, 10})
//           .background(RoundedRectangle(8).fill(Color::dynamic(0xF5B451, 0xF5B451, 0.20, 0.16)));
//   }
//
// State that must outlive a rebuild (hover, pressed, animation progress) lives in StatefulView
// bodies (State.hpp); buttons take ButtonStyles (Button.hpp); hosts lay out, draw and drive the
// tree (ViewHost.hpp, OffscreenHost.hpp, TestDriver.hpp).

#include "Platform/UI/Environment.hpp"
#include "Platform/UI/Shape.hpp"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

struct Node;
struct MenuItem;
class Scope;

constexpr double infinity = std::numeric_limits<double>::infinity();

enum class HorizontalAlignment { leading, center, trailing };
enum class VerticalAlignment { top, center, bottom };

struct Alignment {
    HorizontalAlignment horizontal = HorizontalAlignment::center;
    VerticalAlignment vertical = VerticalAlignment::center;
    friend bool operator==(const Alignment&, const Alignment&) = default;

    static const Alignment topLeading, top, topTrailing, leading, center, trailing, bottomLeading, bottom,
        bottomTrailing;
};

enum class Axis { horizontal, vertical };

enum class Edges : unsigned {
    top = 1,
    leading = 2,
    bottom = 4,
    trailing = 8,
    horizontal = 2 | 8,
    vertical = 1 | 4,
    all = 15,
};
constexpr Edges operator|(Edges a, Edges b) {
    return Edges(unsigned(a) | unsigned(b));
}
constexpr bool contains(Edges set, Edges e) {
    return (unsigned(set) & unsigned(e)) == unsigned(e);
}

struct EdgeInsets {
    double top = 0;
    double leading = 0;
    double bottom = 0;
    double trailing = 0;
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// A flexible frame: missing bounds follow the child.
struct FrameLimits {
    std::optional<double> minWidth = std::nullopt, idealWidth = std::nullopt, maxWidth = std::nullopt;
    std::optional<double> minHeight = std::nullopt, idealHeight = std::nullopt, maxHeight = std::nullopt;
    Alignment alignment = Alignment::center;
};

struct Angle {
    double radians = 0;
    static Angle degrees(double d) { return {d * 3.14159265358979323846 / 180}; }
};

enum class KeyboardShortcut { defaultAction, cancelAction };

enum class AccessibilityTrait : unsigned {
    button = 1,
    header = 2,
    image = 4,
    staticText = 8,
    isSelected = 16
};
enum class AccessibilityChildBehavior { ignore, combine, contain };

// A view: a cheap, immutable handle. Modifiers return new handles and never change this one.
class View {
public:
    View(); // empty: takes no space and draws nothing
    View(const Color& color);
    View(const LinearGradient& gradient);
    View(const RadialGradient& gradient);
    View(const ShapeStyle& style);
    explicit View(std::shared_ptr<const Node> node) : node_(std::move(node)) {}

    const std::shared_ptr<const Node>& node() const { return node_; }
    bool isEmpty() const;

    // Layout
    View padding(double all) const { return padding(Edges::all, all); }
    View padding(Edges edges, double amount) const;
    View padding(EdgeInsets insets) const;
    View frame(std::optional<double> width, std::optional<double> height,
               Alignment alignment = Alignment::center) const;
    View frame(FrameLimits limits) const;
    View fixedSize(bool horizontal = true, bool vertical = true) const;
    View background(View layer, Alignment alignment = Alignment::center) const;
    View overlay(View layer, Alignment alignment = Alignment::center) const;
    View offset(double x, double y) const;
    View layoutPriority(double priority) const;

    // Text and colour, inherited by the subtree
    View foregroundStyle(ShapeStyle style) const;
    View font(Font font) const;
    View tracking(double points) const;
    View monospacedDigit() const;
    View textCase(std::optional<TextCase> textCase) const;
    View lineLimit(std::optional<int> lines) const;
    View truncationMode(TruncationMode mode) const;
    View minimumScaleFactor(double factor) const;
    View multilineTextAlignment(TextAlignment alignment) const;

    // Drawing effects (no effect on layout)
    View opacity(double alpha) const;
    View shadow(Color color, double radius, double x = 0, double y = 0) const;
    View blur(double radius) const;
    View clipShape(Shape shape) const;
    View mask(View mask) const;
    View scaleEffect(double scale, UnitPoint anchor = UnitPoint::center) const;
    View rotationEffect(Angle angle, UnitPoint anchor = UnitPoint::center) const;

    // Environment
    View environment(ColorScheme scheme) const;
    // Overrides the view environment's reduce-motion flag for the subtree.
    View reduceMotion(bool reduce) const;
    View disabled(bool disabled) const;
    // Controls in the subtree show no visible label (they still give it to accessibility).
    View labelsHidden(bool hidden = true) const;
    // Lets the texts inside be selected and copied.
    View textSelection(bool enabled) const;
    View buttonStyle(std::shared_ptr<const ButtonStyle> style) const;
    template <class Style>
    View buttonStyle(Style style) const {
        return buttonStyle(std::shared_ptr<const ButtonStyle>(std::make_shared<Style>(std::move(style))));
    }
    // Attaches `animation` (none: no animation) to changes made while `value` differs from the last frame.
    View animation(std::optional<Animation> animation, double value) const;
    View transformEnvironment(std::function<void(Environment&)> change) const;

    // Identity, interaction and accessibility
    View id(std::string key) const;
    View id(std::int64_t key) const { return id(std::to_string(key)); }
    View help(std::string text) const;
    View keyboardShortcut(KeyboardShortcut shortcut) const;
    View onHover(std::function<void(bool)> action) const;
    View contentShape(Shape shape) const;
    View allowsHitTesting(bool enabled) const;
    View onAppear(std::function<void()> action) const;
    View onDisappear(std::function<void()> action) const;
    // A menu of `items` (built when it opens) that a secondary click on this view opens below it.
    View contextMenu(std::function<std::vector<MenuItem>()> items) const;
    View accessibilityLabel(std::string label) const;
    View accessibilityValue(std::string value) const;
    // The role the semantic dump gives the element ("switch", "slider", "textfield", …).
    View accessibilityRole(std::string role) const;
    View accessibilityHidden(bool hidden) const;
    View accessibilityAddTraits(AccessibilityTrait trait) const;
    View accessibilityElement(AccessibilityChildBehavior children = AccessibilityChildBehavior::ignore) const;

private:
    std::shared_ptr<const Node> node_;
};

// A shape used as a view: filled with the foreground style unless told otherwise.
class ShapeView : public View {
public:
    explicit ShapeView(Shape shape);
    View fill(ShapeStyle style) const;
    View stroke(ShapeStyle style, double lineWidth = 1) const;
    // A stroke kept inside the shape's bounds (the path inset by half the line width).
    View strokeBorder(ShapeStyle style, double lineWidth = 1) const;
    operator Shape() const { return shape_; }
    const Shape& shape() const { return shape_; }

private:
    Shape shape_;
};

// Leaves
View EmptyView();
// Plain text: never parsed as markup; invalid UTF-8 is shown with replacement characters.
View Text(std::string text);
// A symbol by its system symbol name, sized by the font in force.
View Symbol(std::string name);
ShapeView Rectangle();
ShapeView RoundedRectangle(double cornerRadius, CornerStyle style = CornerStyle::continuous);
ShapeView Capsule();
ShapeView Circle();
ShapeView Ellipse();
ShapeView PathShape(std::function<Path(const Rect&)> path);
// minLength none: the standard 8 pt.
View Spacer(std::optional<double> minLength = std::nullopt);

// Containers. A spacing of none uses the standard 8 pt between views and none next to a spacer.
struct VStackOptions {
    HorizontalAlignment alignment = HorizontalAlignment::center;
    std::optional<double> spacing = std::nullopt;
};
struct HStackOptions {
    VerticalAlignment alignment = VerticalAlignment::center;
    std::optional<double> spacing = std::nullopt;
};
View VStack(std::vector<View> children);
View VStack(VStackOptions options, std::vector<View> children);
View HStack(std::vector<View> children);
View HStack(HStackOptions options, std::vector<View> children);
View ZStack(std::vector<View> children);
View ZStack(Alignment alignment, std::vector<View> children);
// Children spliced into the enclosing container.
View Group(std::vector<View> children);

struct GridItem {
    enum class Kind { fixed, flexible } kind = Kind::flexible;
    double minimum = 10;
    double maximum = infinity;
    std::optional<double> spacing = std::nullopt; // after this column; none: the grid's default 8
    static GridItem fixed(double size) { return {Kind::fixed, size, size, std::nullopt}; }
    static GridItem flexible(double minimum = 10, double maximum = infinity) {
        return {Kind::flexible, minimum, maximum, std::nullopt};
    }
    GridItem withSpacing(double s) const {
        GridItem g = *this;
        g.spacing = s;
        return g;
    }
};
struct GridOptions {
    HorizontalAlignment alignment = HorizontalAlignment::center;
    std::optional<double> spacing = std::nullopt; // between rows
};
View LazyVGrid(std::vector<GridItem> columns, GridOptions options, std::vector<View> children);

// Shows its content at its ideal length along `axis`, scrolled by the pointer's wheel within the
// room it is offered; the content is clipped to that room.
View ScrollView(Axis axis, View content);

// Builds its content from the size it is offered (none: 10); the content sits top leading.
View GeometryReader(std::function<View(Size)> content);

// A view whose body reads per-view state, the environment or animated values (see State.hpp).
View StatefulView(std::function<View(Scope&)> body);

// One child per item, each identified by id(item).
template <class Items, class IdFn, class ViewFn>
View ForEach(const Items& items, IdFn id, ViewFn content) {
    std::vector<View> children;
    for (const auto& item : items) {
        children.push_back(content(item).id(id(item)));
    }
    return Group(std::move(children));
}

} // namespace platform::ui
