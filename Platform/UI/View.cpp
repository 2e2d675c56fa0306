/*
 * Builds the immutable view values that are later resolved into a render tree. Every modifier
 * makes one new shared Node whose child is the current view, so each chained modifier wraps the
 * ones before it. Text and state settings become environment nodes that hold a function editing
 * one Environment field for the subtree. Numbers are cleaned on the way in: not-a-number lengths
 * become unset, amounts become 0, and opacities, scales and angles fall back to neutral values.
 * Leaf and container constructors make nodes with a null child and keep any subviews in the node
 * kind itself.
 */
#include "Platform/UI/Node.hpp"

#include <algorithm>
#include <cmath>

namespace platform::ui {

// Each named alignment pairs one horizontal guide with one vertical guide: leading and trailing
// are centred vertically, and top and bottom are centred horizontally.
const Alignment Alignment::topLeading{HorizontalAlignment::leading, VerticalAlignment::top};
const Alignment Alignment::top{HorizontalAlignment::center, VerticalAlignment::top};
const Alignment Alignment::topTrailing{HorizontalAlignment::trailing, VerticalAlignment::top};
const Alignment Alignment::leading{HorizontalAlignment::leading, VerticalAlignment::center};
const Alignment Alignment::center{HorizontalAlignment::center, VerticalAlignment::center};
const Alignment Alignment::trailing{HorizontalAlignment::trailing, VerticalAlignment::center};
const Alignment Alignment::bottomLeading{HorizontalAlignment::leading, VerticalAlignment::bottom};
const Alignment Alignment::bottom{HorizontalAlignment::center, VerticalAlignment::bottom};
const Alignment Alignment::bottomTrailing{HorizontalAlignment::trailing, VerticalAlignment::bottom};

namespace {

// Leaf views pass no child, so their node holds a View with a null node pointer, not an EmptyNode.
View make(NodeKind kind, View child = View(std::shared_ptr<const Node>())) {
    return View(std::make_shared<const Node>(Node{std::move(kind), std::move(child)}));
}

// Lengths from data: not-a-number means "not given", and a size is never negative.
std::optional<double> length(std::optional<double> v) {
    // For example, NaN gives unset and −5 gives 0, while infinity passes through unchanged.
    if (!v || std::isnan(*v)) {
        return std::nullopt;
    }
    return std::max(*v, 0.0);
}

// Only NaN is replaced here; unlike length, negative and infinite values pass through.
double amount(double v) {
    return std::isnan(v) ? 0 : v;
}

} // namespace

// Does the same wrapping as make, for use outside this file.
View wrapView(NodeKind kind, View child) {
    return make(std::move(kind), std::move(child));
}

// The child is View(nullptr), not View(), because a default-constructed child would run this
// constructor again without end.
View::View() : node_(std::make_shared<const Node>(Node{EmptyNode{}, View(nullptr)})) {}
// A colour, gradient or style used as a view becomes a Rectangle filled with that style.
View::View(const Color& color) : View(ShapeStyle(color)) {}
View::View(const LinearGradient& gradient) : View(ShapeStyle(gradient)) {}
View::View(const RadialGradient& gradient) : View(ShapeStyle(gradient)) {}
View::View(const ShapeStyle& style) : View(Rectangle().fill(style)) {}

// True both for a View built from a null node pointer and for an EmptyNode.
bool View::isEmpty() const {
    return !node_ || std::holds_alternative<EmptyNode>(node_->kind);
}

// Each edge in the set gets the amount and the rest get 0, so top only with 8 gives insets {8, 0,
// 0, 0}. NaN is handled by the insets overload.
View View::padding(Edges edges, double amount) const {
    EdgeInsets in;
    in.top = contains(edges, Edges::top) ? amount : 0;
    in.leading = contains(edges, Edges::leading) ? amount : 0;
    in.bottom = contains(edges, Edges::bottom) ? amount : 0;
    in.trailing = contains(edges, Edges::trailing) ? amount : 0;
    return padding(in);
}
View View::padding(EdgeInsets insets) const {
    // NaN insets become 0, and negative insets are kept.
    const EdgeInsets safe{amount(insets.top), amount(insets.leading), amount(insets.bottom),
                          amount(insets.trailing)};
    return make(PaddingNode{safe}, *this);
}
View View::frame(std::optional<double> width, std::optional<double> height, Alignment alignment) const {
    return make(FixedFrameNode{length(width), length(height), alignment}, *this);
}
View View::frame(FrameLimits limits) const {
    // All six limits are cleaned the same way, so a NaN ideal width becomes unset and a negative
    // maximum becomes 0.
    for (auto* v : {&limits.minWidth, &limits.idealWidth, &limits.maxWidth, &limits.minHeight,
                    &limits.idealHeight, &limits.maxHeight}) {
        *v = length(*v);
    }
    return make(FlexFrameNode{limits}, *this);
}
View View::fixedSize(bool horizontal, bool vertical) const {
    return make(FixedSizeNode{horizontal, vertical}, *this);
}
View View::background(View layer, Alignment alignment) const {
    // Background and overlay share LayerNode, and its last field tells them apart: false here,
    // true for overlay.
    return make(LayerNode{std::move(layer), alignment, false}, *this);
}
View View::overlay(View layer, Alignment alignment) const {
    return make(LayerNode{std::move(layer), alignment, true}, *this);
}
View View::offset(double x, double y) const {
    return make(OffsetNode{amount(x), amount(y)}, *this);
}
View View::layoutPriority(double priority) const {
    return make(PriorityNode{priority}, *this);
}

// Each modifier below is one EnvironmentNode whose function sets one Environment field for the
// wrapped subtree.
View View::transformEnvironment(std::function<void(Environment&)> change) const {
    return make(EnvironmentNode{std::move(change)}, *this);
}
View View::foregroundStyle(ShapeStyle style) const {
    return transformEnvironment([style](Environment& e) { e.foreground = style; });
}
View View::font(Font font) const {
    return transformEnvironment([font](Environment& e) { e.font = font; });
}
View View::tracking(double points) const {
    // NaN tracking becomes 0 before it is captured.
    return transformEnvironment([points = amount(points)](Environment& e) { e.tracking = points; });
}
View View::monospacedDigit() const {
    return transformEnvironment([](Environment& e) { e.monospacedDigit = true; });
}
View View::textCase(std::optional<TextCase> textCase) const {
    return transformEnvironment([textCase](Environment& e) { e.textCase = textCase; });
}
View View::lineLimit(std::optional<int> lines) const {
    return transformEnvironment([lines](Environment& e) { e.lineLimit = lines; });
}
View View::truncationMode(TruncationMode mode) const {
    return transformEnvironment([mode](Environment& e) { e.truncationMode = mode; });
}
View View::minimumScaleFactor(double factor) const {
    // For example, NaN gives 1, 0 gives 0.01 and 2 gives 1.
    const double f = std::isnan(factor) ? 1 : std::clamp(factor, 0.01, 1.0);
    return transformEnvironment([f](Environment& e) { e.minimumScaleFactor = f; });
}
View View::multilineTextAlignment(TextAlignment alignment) const {
    return transformEnvironment([alignment](Environment& e) { e.multilineTextAlignment = alignment; });
}
View View::textSelection(bool enabled) const {
    return transformEnvironment([enabled](Environment& e) { e.textSelectable = enabled; });
}

View View::labelsHidden(bool hidden) const {
    return transformEnvironment([hidden](Environment& e) { e.labelsHidden = hidden; });
}
View View::environment(ColorScheme scheme) const {
    return transformEnvironment([scheme](Environment& e) { e.colorScheme = scheme; });
}
View View::reduceMotion(bool reduce) const {
    return transformEnvironment([reduce](Environment& e) { e.reduceMotion = reduce; });
}
View View::disabled(bool disabled) const {
    // The flag is ANDed with what is already there, so disabled(false) applied to an environment
    // already disabled leaves it disabled.
    return transformEnvironment([disabled](Environment& e) { e.isEnabled = e.isEnabled && !disabled; });
}
View View::buttonStyle(std::shared_ptr<const ButtonStyle> style) const {
    return transformEnvironment([style](Environment& e) { e.buttonStyle = style; });
}
View View::animation(std::optional<Animation> animation, double value) const {
    return make(AnimationNode{animation, value}, *this);
}

View View::opacity(double alpha) const {
    // NaN gives full opacity, 1.5 gives 1 and −0.2 gives 0.
    return make(OpacityNode{std::isnan(alpha) ? 1 : std::clamp(alpha, 0.0, 1.0)}, *this);
}
View View::shadow(Color color, double radius, double x, double y) const {
    // A NaN or negative radius gives 0, while the offsets only lose NaN.
    return make(ShadowNode{color, std::max(amount(radius), 0.0), amount(x), amount(y)}, *this);
}
View View::blur(double radius) const {
    return make(BlurNode{std::max(amount(radius), 0.0)}, *this);
}
View View::clipShape(Shape shape) const {
    return make(ClipNode{std::move(shape)}, *this);
}
View View::mask(View mask) const {
    return make(MaskNode{std::move(mask)}, *this);
}
View View::scaleEffect(double scale, UnitPoint anchor) const {
    // Only NaN and infinite scales fall back to 1; 0 and negative scales are kept.
    return make(ScaleNode{std::isfinite(scale) ? scale : 1, anchor}, *this);
}
View View::rotationEffect(Angle angle, UnitPoint anchor) const {
    // A non-finite angle becomes 0 radians.
    return make(RotationNode{Angle{std::isfinite(angle.radians) ? angle.radians : 0}, anchor}, *this);
}

View View::id(std::string key) const {
    // The key is what the tree's path uses in place of this view's child position.
    return make(IdNode{std::move(key)}, *this);
}
View View::help(std::string text) const {
    return make(HelpNode{std::move(text)}, *this);
}
View View::keyboardShortcut(KeyboardShortcut shortcut) const {
    return make(ShortcutNode{shortcut}, *this);
}
View View::onHover(std::function<void(bool)> action) const {
    return make(HoverNode{std::move(action)}, *this);
}
View View::contentShape(Shape shape) const {
    return make(ContentShapeNode{std::move(shape)}, *this);
}
View View::allowsHitTesting(bool enabled) const {
    return make(HitTestingNode{enabled}, *this);
}
View View::onAppear(std::function<void()> action) const {
    // onAppear and onDisappear each add a LifecycleNode holding only their own action, with the
    // other left null.
    return make(LifecycleNode{std::move(action), nullptr}, *this);
}
View View::onDisappear(std::function<void()> action) const {
    return make(LifecycleNode{nullptr, std::move(action)}, *this);
}
View View::accessibilityLabel(std::string label) const {
    // Each accessibility modifier adds its own AccessibilityNode with one field set and the rest
    // default, so a chain of them nests one node per call.
    AccessibilityNode a;
    a.label = std::move(label);
    return make(std::move(a), *this);
}
View View::accessibilityRole(std::string role) const {
    AccessibilityNode a;
    a.role = std::move(role);
    return make(std::move(a), *this);
}
View View::accessibilityValue(std::string value) const {
    AccessibilityNode a;
    a.value = std::move(value);
    return make(std::move(a), *this);
}
View View::accessibilityHidden(bool hidden) const {
    AccessibilityNode a;
    a.hidden = hidden;
    return make(std::move(a), *this);
}
View View::accessibilityAddTraits(AccessibilityTrait trait) const {
    AccessibilityNode a;
    a.traits = unsigned(trait);
    return make(std::move(a), *this);
}
View View::accessibilityElement(AccessibilityChildBehavior children) const {
    AccessibilityNode a;
    a.element = children;
    return make(std::move(a), *this);
}

// The shape is kept beside the node so fill and stroke build a new node from it instead of
// wrapping this one. The default node fills with no style given and a line width of 1.
ShapeView::ShapeView(Shape shape)
    : View(make(ShapeNode{ShapeNode::Mode::fill, shape, std::nullopt, 1})), shape_(shape) {}
View ShapeView::fill(ShapeStyle style) const {
    return make(ShapeNode{ShapeNode::Mode::fill, shape_, style, 1});
}
View ShapeView::stroke(ShapeStyle style, double lineWidth) const {
    return make(ShapeNode{ShapeNode::Mode::stroke, shape_, style, lineWidth});
}
View ShapeView::strokeBorder(ShapeStyle style, double lineWidth) const {
    return make(ShapeNode{ShapeNode::Mode::strokeBorder, shape_, style, lineWidth});
}

View EmptyView() {
    return View();
}
View Text(std::string text) {
    return make(TextNode{std::move(text)});
}
View Symbol(std::string name) {
    return make(SymbolNode{std::move(name)});
}
ShapeView Rectangle() {
    return ShapeView(RectangleShape());
}
ShapeView RoundedRectangle(double cornerRadius, CornerStyle style) {
    return ShapeView(RoundedRectangleShape(cornerRadius, style));
}
ShapeView Capsule() {
    return ShapeView(CapsuleShape());
}
ShapeView Circle() {
    return ShapeView(CircleShape());
}
ShapeView Ellipse() {
    return ShapeView(EllipseShape());
}
ShapeView PathShape(std::function<Path(const Rect&)> path) {
    return ShapeView(Shape(std::move(path)));
}
View Spacer(std::optional<double> minLength) {
    return make(SpacerNode{length(minLength)});
}

View VStack(std::vector<View> children) {
    return VStack(VStackOptions{}, std::move(children));
}
// The stack node takes both alignments: a VStack sets the horizontal one from its options and the
// vertical one to center, and HStack does the reverse.
View VStack(VStackOptions o, std::vector<View> children) {
    return make(
        StackNode{Axis::vertical, o.alignment, VerticalAlignment::center, o.spacing, std::move(children)});
}
View HStack(std::vector<View> children) {
    return HStack(HStackOptions{}, std::move(children));
}
View HStack(HStackOptions o, std::vector<View> children) {
    return make(StackNode{Axis::horizontal, HorizontalAlignment::center, o.alignment, o.spacing,
                          std::move(children)});
}
View ZStack(std::vector<View> children) {
    return ZStack(Alignment::center, std::move(children));
}
View ZStack(Alignment alignment, std::vector<View> children) {
    return make(ZStackNode{alignment, std::move(children)});
}
View Group(std::vector<View> children) {
    return make(GroupNode{std::move(children)});
}
View LazyVGrid(std::vector<GridItem> columns, GridOptions options, std::vector<View> children) {
    if (columns.empty()) {
        columns.push_back(GridItem::flexible()); // no columns given: one column
    }
    return make(GridNode{std::move(columns), options, std::move(children)});
}
View ScrollView(Axis axis, View content) {
    return make(ScrollNode{axis, std::move(content)});
}
View GeometryReader(std::function<View(Size)> content) {
    return make(GeometryNode{std::move(content)});
}
View StatefulView(std::function<View(Scope&)> body) {
    return make(StatefulNode{std::move(body)});
}

View Button(std::string title, std::function<void()> action) {
    // A titled button is the action with a Text of the title as its label.
    return Button(std::move(action), Text(std::move(title)));
}
View Button(std::function<void()> action, View label) {
    return make(ButtonNode{std::move(label), std::move(action)});
}

} // namespace platform::ui
