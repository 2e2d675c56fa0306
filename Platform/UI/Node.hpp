#pragma once

// The immutable nodes behind View handles; only the kit's own files read them.

#include "Platform/UI/Button.hpp"
#include "Platform/UI/EditCommand.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/KeyEvent.hpp"
#include "Platform/UI/State.hpp"
#include "Platform/UI/View.hpp"

#include <variant>

namespace platform::ui {

struct EmptyNode {};
struct TextNode {
    std::string text;
};
struct SymbolNode {
    std::string name;
};
struct ShapeNode {
    enum class Mode { fill, stroke, strokeBorder } mode = Mode::fill;
    Shape shape;
    std::optional<ShapeStyle> style; // none: the foreground style
    double lineWidth = 1;
};
struct ImageNode {
    std::shared_ptr<const media::Picture> picture; // never null
    bool resizable = false;
    std::optional<ContentMode> mode;
};
// The size an image takes for an offer (each side none: its ideal).
Size imageSize(const ImageNode& image, std::optional<double> width, std::optional<double> height);
struct SpacerNode {
    std::optional<double> minLength;
};
struct StackNode {
    Axis axis = Axis::vertical;
    HorizontalAlignment horizontal = HorizontalAlignment::center; // a VStack's alignment
    VerticalAlignment vertical = VerticalAlignment::center;       // an HStack's alignment
    std::optional<double> spacing;
    std::vector<View> children;
};
struct ZStackNode {
    Alignment alignment;
    std::vector<View> children;
};
struct GroupNode {
    std::vector<View> children;
};
struct GridNode {
    std::vector<GridItem> columns;
    GridOptions options;
    std::vector<View> children;
};
struct ScrollNode {
    Axis axis = Axis::vertical;
    View content;
};
struct GeometryNode {
    std::function<View(Size)> content;
};
struct StatefulNode {
    std::function<View(Scope&)> body;
};
struct ButtonNode {
    View label;
    std::function<void()> action;
};

// Modifiers: each wraps one child.
struct PaddingNode {
    EdgeInsets insets;
};
struct FixedFrameNode {
    std::optional<double> width, height;
    Alignment alignment;
};
struct FlexFrameNode {
    FrameLimits limits;
};
struct FixedSizeNode {
    bool horizontal = true, vertical = true;
};
struct LayerNode {
    View layer;
    Alignment alignment;
    bool overlay = false;
};
struct OffsetNode {
    double x = 0, y = 0;
};
struct PriorityNode {
    double priority = 0;
};
struct EnvironmentNode {
    std::function<void(Environment&)> change;
};
struct AnimationNode {
    std::optional<Animation> animation;
    double value = 0;
};
struct OpacityNode {
    double alpha = 1;
};
struct ShadowNode {
    Color color;
    double radius = 0, x = 0, y = 0;
};
struct BlurNode {
    double radius = 0;
};
struct ClipNode {
    Shape shape;
};
struct MaskNode {
    View mask;
};
struct ScaleNode {
    double scale = 1;
    UnitPoint anchor;
};
struct RotationNode {
    Angle angle;
    UnitPoint anchor;
};
struct IdNode {
    std::string key;
};
struct HelpNode {
    std::string text;
};
struct ShortcutNode {
    KeyboardShortcut shortcut;
};
struct HoverNode {
    std::function<void(bool)> action;
};
struct ContentShapeNode {
    Shape shape;
};
struct HitTestingNode {
    bool enabled = true;
};
struct LifecycleNode {
    std::function<void()> appear, disappear;
};
struct AccessibilityNode {
    std::optional<std::string> role;
    std::optional<std::string> label, value;
    std::optional<bool> hidden;
    unsigned traits = 0;
    std::optional<AccessibilityChildBehavior> element;
};

// Where a floating layer opens: under its anchor (a pull-down, a colour grid), over it with the
// layer's title on the anchor's (a pop-up button: the chosen entry over the button's text), or with
// its top left corner at a point in root coordinates (a context menu at the click).
enum class FloatingPlacement { below, overTitle, atPoint };

// The identity (`.id`) that marks the title text FloatingPlacement::overTitle lines up.
inline constexpr const char* floatingTitleId = "floating-title";

// A layer the host draws above the whole tree (an open pop-up or menu), placed by its anchor
// (the wrapped view), inside the host's floating bounds. The topmost layer gets the keys first
// (`keyDown`, true when it used the key); a click outside every such layer, or Escape left over,
// runs `dismiss`.
struct FloatingNode {
    View layer;
    std::function<void()> dismiss;
    FloatingPlacement placement = FloatingPlacement::below;
    Point point{};
    std::function<bool(const KeyEvent&)> keyDown{};
};
// Takes the pointer while it is held down: `changed` gets each position (root coordinates), the
// region's frame and the press's click count (2 for the second press of a double-click), from the
// press on; `ended` runs on release.
struct DragNode {
    std::function<void(Point, const Rect&, int clickCount)> changed;
    std::function<void()> ended;
};
// A view that takes keyboard focus (a click on it or Tab) and then gets the keys no monitor took;
// `handleKey` returns whether it used the key. `blurred` runs when focus leaves it. A text view
// also takes the Edit menu's commands (`editing`). `tabbedTo` runs when Tab or shift-Tab brings
// the focus to it (a text field selects its whole text there, which a click does not).
struct FocusNode {
    std::function<bool(const KeyEvent&)> handleKey;
    std::function<void()> blurred;
    std::optional<TextEditing> editing;
    std::function<void()> tabbedTo{};
};

// Opens a context menu on a secondary click inside the wrapped view, at the click (root coordinates).
struct ContextMenuNode {
    std::function<void(Point)> open;
};

using NodeKind =
    std::variant<EmptyNode, TextNode, SymbolNode, ShapeNode, ImageNode, SpacerNode, StackNode, ZStackNode,
                 GroupNode, GridNode, ScrollNode, GeometryNode, StatefulNode, ButtonNode, PaddingNode,
                 FixedFrameNode, FlexFrameNode, FixedSizeNode, LayerNode, OffsetNode, PriorityNode,
                 EnvironmentNode, AnimationNode, OpacityNode, ShadowNode, BlurNode, ClipNode, MaskNode,
                 ScaleNode, RotationNode, IdNode, HelpNode, ShortcutNode, HoverNode, ContentShapeNode,
                 HitTestingNode, LifecycleNode, AccessibilityNode, FloatingNode, DragNode, FocusNode,
                 ContextMenuNode>;

struct Node {
    NodeKind kind;
    View child; // the wrapped view for modifiers; empty for leaves and containers
};

// Wraps `child` in a node of the given kind (for the kit's own controls).
View wrapView(NodeKind kind, View child);

} // namespace platform::ui
