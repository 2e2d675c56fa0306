/*
 * Turns the root view function into a laid-out RenderNode tree, draws it, and routes pointer, key,
 * scroll and Edit-menu input to the nodes in that tree. Impl keeps the IdentityTable (per-view
 * state and the clock), the last tree that built without throwing, and the interaction state that
 * outlasts rebuilds: the armed button, the held drag region, hover keys, open floating layers and
 * the text selection. Nearly every public method calls update() first, so it works on a tree that
 * matches the current data. Event handlers then set the dirty flag or run view callbacks, and they
 * call update() again so the tree shows the result before they return.
 */
#include "Platform/UI/ViewHost.hpp"

#include "Platform/UI/KeyMonitor.hpp"
#include "Platform/UI/Layout.hpp"
#include "Platform/UI/Renderer.hpp"
#include "Platform/UI/Scroller.hpp"
#include "Platform/UI/TextEngine.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace platform::ui {

namespace {

// Caps how many rebuilds one update() may run when callbacks fired during a rebuild (appear,
// disappear, hover) mark it dirty again. Anything still dirty after the cap waits for the next
// update.
constexpr int maxRebuildsPerUpdate = 8;

// A filled shape whose own style, or the inherited foreground when it has none, is a clear colour
// takes no hits, so an invisible fill lets the point reach whatever lies behind it.
bool isClearFill(const RenderNode& n) {
    auto s = n.as<ShapeNode>();
    if (!s || s->mode != ShapeNode::Mode::fill) {
        return false;
    }
    const ShapeStyle& style = s->style ? *s->style : n.env->foreground;
    return style.color() && style.color()->isClear();
}

// A stroked outline takes hits along its edge only, so a border drawn over controls leaves them
// clickable.
bool insideStroke(const RenderNode& n, Point p) {
    // True when the point is deeper inside than lineWidth + 1. For example, a 2 pt stroke over a
    // frame spanning 0–100 gives a band of 3, so x = 50 counts as inside and is not a hit, while x
    // = 1 is a hit.
    auto s = n.as<ShapeNode>();
    if (!s || s->mode == ShapeNode::Mode::fill) {
        return false;
    }
    const double band = s->lineWidth + 1;
    return n.frame.insetBy(band, band).contains(p);
}

// The nodes under `p`, root first, down to the topmost leaf that takes the point.
bool hitChain(const RenderNode& n, Point p, std::vector<const RenderNode*>& chain) {
    // Subtrees with hit testing turned off, or drawn at zero opacity, take no points at all.
    if (auto h = n.as<HitTestingNode>(); h && !h->enabled) {
        return false;
    }
    if (auto o = n.as<OpacityNode>(); o && o->alpha <= 0) {
        return false;
    }
    // Clips and scroll views cut off points outside their own frame, even where their children
    // extend past it.
    if ((n.as<ClipNode>() || n.as<ScrollNode>()) && !n.frame.contains(p)) {
        return false;
    }
    // Leaves end the chain. A leaf takes the point only if the point is inside its frame, it is
    // not a clear fill, and the point is not in the hollow of a stroke.
    if (n.as<TextNode>() || n.as<SymbolNode>() || n.as<ShapeNode>() || n.as<ImageNode>()) {
        if (n.frame.contains(p) && !isClearFill(n) && !insideStroke(n, p)) {
            chain.push_back(&n);
            return true;
        }
        return false;
    }
    // The chain length before any child is tried. Each level inserts itself at its own mark after
    // a child succeeds, and the deepest level pushes first, so the chain ends up root first and
    // leaf last.
    const std::size_t mark = chain.size();
    auto tryChild = [&](const RenderNode& c) {
        if (hitChain(c, p, chain)) {
            chain.insert(chain.begin() + static_cast<long>(mark), &n);
            return true;
        }
        return false;
    };
    // An overlay is drawn above its content, so the overlay is tried first; a background is tried
    // only after the content misses.
    if (auto layer = n.as<LayerNode>()) {
        if (layer->overlay) {
            return tryChild(n.layer()) || tryChild(n.content());
        }
        return tryChild(n.content()) || tryChild(n.layer());
    }
    // Only the content of a mask or floating node is hit here. The mask view takes no hits, and
    // floating layers are hit through Impl::chainAt.
    if (n.as<MaskNode>() || n.as<FloatingNode>()) {
        return tryChild(n.content());
    }
    // Children are tried last to first, so the one drawn on top wins.
    for (auto it = n.children.rbegin(); it != n.children.rend(); ++it) {
        if (tryChild(**it)) {
            return true;
        }
    }
    // Content shapes and scroll views take any point in their frame that no child took, such as
    // the gaps between children.
    if ((n.as<ContentShapeNode>() || n.as<ScrollNode>()) && n.frame.contains(p)) {
        chain.push_back(&n);
        return true;
    }
    return false;
}

// The first button in depth-first tree order, without looking into subtrees drawn at zero opacity.
const RenderNode* findButton(const RenderNode& n) {
    if (n.as<ButtonNode>()) {
        return &n;
    }
    if (auto o = n.as<OpacityNode>(); o && o->alpha <= 0) {
        return nullptr;
    }
    for (const auto& c : n.children) {
        if (auto b = findButton(*c)) {
            return b;
        }
    }
    return nullptr;
}

// The first shortcut node in tree order whose content holds an enabled button, giving that button.
// A matching shortcut without one does not end the search; the search goes on into its children.
const RenderNode* findShortcut(const RenderNode& n, KeyboardShortcut shortcut) {
    if (auto o = n.as<OpacityNode>(); o && o->alpha <= 0) {
        return nullptr;
    }
    if (auto s = n.as<ShortcutNode>(); s && s->shortcut == shortcut) {
        if (auto b = findButton(n.content()); b && b->env->isEnabled) {
            return b;
        }
    }
    for (const auto& c : n.children) {
        if (auto b = findShortcut(*c, shortcut)) {
            return b;
        }
    }
    return nullptr;
}

// Keys each hover node by its path. Nodes sharing a path, such as stacked onHover modifiers, get
// one prime per earlier node in pre-order, so "r/x" and "r/x'" stay distinct. syncHover builds
// keys from the hit chain the same way.
void collectHover(const RenderNode& n, std::map<std::string, const RenderNode*>& out) {
    if (n.as<HoverNode>()) {
        std::string key = n.path;
        while (out.count(key)) {
            key += "'";
        }
        out[key] = &n;
    }
    for (const auto& c : n.children) {
        collectHover(*c, out);
    }
}

// The node of `kind` at identity `path` (modifiers share their content's path).
template <class Kind>
const RenderNode* findAt(const RenderNode& n, const std::string& path) {
    // Pre-order search, so where nodes of that kind share a path, the outermost one is returned.
    if (n.path == path && n.as<Kind>()) {
        return &n;
    }
    for (const auto& c : n.children) {
        if (auto found = findAt<Kind>(*c, path)) {
            return found;
        }
    }
    return nullptr;
}

// Focusable views in tree order, the disabled and invisible left out.
void collectFocusable(const RenderNode& n, std::vector<const RenderNode*>& out) {
    // Pre-order is the Tab order. The path check counts nested focus nodes that share a path only
    // once.
    if (auto o = n.as<OpacityNode>(); o && o->alpha <= 0) {
        return;
    }
    if (n.as<FocusNode>() && n.env->isEnabled &&
        std::none_of(out.begin(), out.end(), [&](const RenderNode* f) { return f->path == n.path; })) {
        out.push_back(&n);
    }
    for (const auto& c : n.children) {
        collectFocusable(*c, out);
    }
}

// Points between an anchor and a floating layer placed below or above it.
constexpr double floatingGap = 3;

// The title a pop-up lines up: the first view marked floatingTitleId that shows.
const RenderNode* floatingTitle(const RenderNode& n) {
    if (auto o = n.as<OpacityNode>(); o && o->alpha <= 0) {
        return nullptr;
    }
    // Matches any node whose path ends with this segment, and returns the first one in pre-order.
    const std::string mark = std::string("/#") + floatingTitleId;
    if (n.path.size() >= mark.size() && n.path.compare(n.path.size() - mark.size(), mark.size(), mark) == 0) {
        return &n;
    }
    for (const auto& c : n.children) {
        if (auto found = floatingTitle(*c)) {
            return found;
        }
    }
    return nullptr;
}

// The help of the innermost view in a hit chain that has one.
std::optional<std::string> helpIn(const std::vector<const RenderNode*>& chain) {
    // Walks the chain from the leaf upward, so the innermost help text wins.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (auto h = (*it)->as<HelpNode>()) {
            return h->text;
        }
    }
    return std::nullopt;
}

} // namespace

// Per-host state. `tree` is replaced only after a full rebuild succeeds. `builtAt` is the table
// time of the last rebuild, so an animation is rebuilt at most once for each time value. `alive`
// is watched through a weak pointer by the table's invalidate callback, so calls made after the
// host is destroyed do nothing.
struct ViewHost::Impl {
    std::function<View()> root;
    IdentityTable table;
    std::unique_ptr<RenderNode> tree;
    RenderCaches caches;
    Proposal proposal;
    ColorScheme scheme = ColorScheme::light;
    bool appearsActive = true;
    bool dirty = true;
    double builtAt = -1;
    std::optional<Animation> pending;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    // The last pointer position inside the host; none after the pointer exits or the window is
    // ordered out.
    std::optional<Point> pointer;
    std::string armedPath;                             // the button pressed, while the press lasts
    std::string dragPath;                              // the drag region held, while the press lasts
    int dragClickCount = 1;                            // the click count of the press holding it
    std::vector<const RenderNode*> floating;           // open floating layers, topmost last
    std::function<bool(const KeyEvent&)> floatingKeys; // the topmost layer's keys
    std::function<std::optional<Rect>()> floatingBounds;
    std::vector<std::string> hovered;
    std::function<double()> clock; // the clock followed, when not stepped

    // Selected text: the text view's identity and the range, anchor to head, in bytes.
    struct TextSelection {
        std::string path;
        std::size_t anchor = 0, head = 0;
    };
    std::optional<TextSelection> selection;
    bool selectingText = false; // a press on selectable text drags the head, while it lasts
    TextPasteboard pasteboard;

    // Keeps the animation of the current transaction for the next rebuild. A later call made
    // outside any animation does not clear one that is already pending.
    void markDirty() {
        dirty = true;
        if (auto a = currentTransactionAnimation()) {
            pending = a;
        }
    }

    // While a floating layer is open it takes every pointer event; the tree under it gets none.
    std::vector<const RenderNode*> chainAt(Point p) const {
        // Layers are tried topmost first, and the first one hit ends the search. A point outside
        // every layer yields an empty chain, so nothing underneath reacts.
        std::vector<const RenderNode*> chain;
        if (!floating.empty()) {
            for (auto it = floating.rbegin(); it != floating.rend(); ++it) {
                if (hitChain(**it, p, chain)) {
                    break;
                }
            }
            return chain;
        }
        if (tree) {
            hitChain(*tree, p, chain);
        }
        return chain;
    }

    bool insideFloating(Point p) const {
        return std::any_of(floating.begin(), floating.end(),
                           [&](const RenderNode* l) { return l->frame.contains(p); });
    }

    // Runs the dismiss action of every open floating layer, or of the topmost only.
    void dismissFloating(bool topmostOnly) {
        // Collection order is content, then the node, then nested layers, so the last action
        // belongs to the innermost open layer; topmostOnly keeps only that one.
        std::vector<std::function<void()>> actions;
        collectDismiss(*tree, actions);
        if (topmostOnly && !actions.empty()) {
            actions.erase(actions.begin(), actions.end() - 1);
        }
        for (auto& a : actions) {
            if (a) {
                a();
            }
        }
        markDirty();
    }

    // Same traversal as collectAnchors, so dismiss actions line up with the `floating` list.
    static void collectDismiss(const RenderNode& n, std::vector<std::function<void()>>& out) {
        if (auto f = n.as<FloatingNode>()) {
            collectDismiss(n.content(), out);
            out.push_back(f->dismiss);
            collectDismiss(n.layer(), out);
            return;
        }
        for (const auto& c : n.children) {
            collectDismiss(*c, out);
        }
    }

    // Floating layers take their ideal size (a pop-up or pull-down at least as wide as its anchor, a
    // pop-up over its anchor reaching its trailing edge too). One below
    // its anchor goes above it when there is no room under it; every one is moved inward to stay in the
    // floating bounds (the root's, unless the owner gives others).
    static void collectAnchors(RenderNode& n, std::vector<RenderNode*>& out) {
        if (n.as<FloatingNode>()) {
            collectAnchors(n.content(), out);
            out.push_back(&n);
            collectAnchors(n.layer(), out);
            return;
        }
        for (auto& c : n.children) {
            collectAnchors(*c, out);
        }
    }

    // Runs after the main layout, because it needs the anchors' frames. The anchors are visited
    // parent before nested, so `floating` ends topmost last and `floatingKeys` is left as the keys
    // of the last, innermost layer.
    void placeFloating(LayoutEngine& layout, RenderNode& root) {
        std::vector<RenderNode*> anchors;
        collectAnchors(root, anchors);
        floating.clear();
        floatingKeys = nullptr;
        if (anchors.empty()) {
            return;
        }
        std::optional<Rect> given = floatingBounds ? floatingBounds() : std::nullopt;
        const Rect bounds = given ? *given : root.frame;
        for (RenderNode* a : anchors) {
            RenderNode& layer = a->layer();
            const Rect anchor = a->frame;
            const auto& how = *a->as<FloatingNode>();
            // The layer's ideal size, with no width or height proposed.
            const Size ideal = layout.sizeThatFits(layer, {std::nullopt, std::nullopt});
            // A context menu is as wide as its entries, whatever it was opened on.
            double w = how.placement == FloatingPlacement::atPoint ? ideal.width
                                                                   : std::max(ideal.width, anchor.width());
            // The height is measured again at the chosen width, since a wider layer may wrap
            // differently.
            double h = layout.sizeThatFits(layer, {w, std::nullopt}).height;
            // By default the layer sits below the anchor, leading edges aligned.
            Point at{anchor.minX(), anchor.maxY() + floatingGap};
            if (how.placement == FloatingPlacement::atPoint) {
                at = how.point;
            } else if (how.placement == FloatingPlacement::overTitle) {
                // Placed at the origin first, so the layer's own title frame reads as an offset
                // within the layer. For example, with their title at (120, 40) and ours at (12,
                // 6), the layer goes to (108, 34).
                layout.place(layer, {0, 0}, {w, h});
                const RenderNode* mine = floatingTitle(layer);
                const RenderNode* theirs = floatingTitle(a->content());
                if (mine && theirs) {
                    at = {theirs->frame.minX() - mine->frame.minX(),
                          theirs->frame.minY() - mine->frame.minY()};
                }
                // Shifted left to line the titles up, it still reaches the control's trailing
                // edge, so no part of the control shows beside it.
                if (at.x + w < anchor.maxX()) {
                    w = anchor.maxX() - at.x;
                    h = layout.sizeThatFits(layer, {w, std::nullopt}).height;
                }
            } else if (at.y + h > bounds.maxY() && anchor.minY() - floatingGap - h >= bounds.minY()) {
                at.y = anchor.minY() - floatingGap - h;
            }
            // Clamped inside the bounds. The max is applied last, so a layer wider or taller than
            // the bounds is pinned to the leading or top edge.
            const double x = std::max(bounds.minX(), std::min(at.x, bounds.maxX() - w));
            const double y = std::max(bounds.minY(), std::min(at.y, bounds.maxY() - h));
            layout.place(layer, {x, y}, {w, h});
            floating.push_back(&layer);
            floatingKeys = how.keyDown;
        }
    }

    // The old node's blurred callback runs after focusedPath already names the new target, so the
    // callback sees the new focus.
    void setFocus(const std::string& path) {
        if (path == table.focusedPath) {
            return;
        }
        if (tree && !table.focusedPath.empty()) {
            if (auto old = findAt<FocusNode>(*tree, table.focusedPath);
                old && old->as<FocusNode>()->blurred) {
                auto blurred = old->as<FocusNode>()->blurred;
                table.focusedPath = path;
                blurred();
            }
        }
        table.focusedPath = path;
        dirty = true;
    }

    // The text under the pointer when a press there selects in it (it is marked textSelection and
    // is no button's label).
    static const RenderNode* selectableText(const std::vector<const RenderNode*>& chain) {
        // Only an enabled, selectable, laid-out text leaf qualifies, and only when no button
        // encloses it.
        const RenderNode* leaf = chain.empty() ? nullptr : chain.back();
        const bool selectable =
            leaf && leaf->as<TextNode>() && leaf->placedText && leaf->env->textSelectable &&
            leaf->env->isEnabled &&
            std::none_of(chain.begin(), chain.end(), [](const RenderNode* n) { return n->as<ButtonNode>(); });
        return selectable ? leaf : nullptr;
    }

    // A press on a selectable text starts a selection there (a double-click takes the word); a
    // press anywhere else clears it. True when the text took it.
    bool pressText(const std::vector<const RenderNode*>& chain, Point p, int clickCount) {
        const RenderNode* leaf = selectableText(chain);
        if (!leaf) {
            if (selection) {
                selection.reset();
                dirty = true;
            }
            return false;
        }
        // The index comes from the point converted into the text's own coordinates.
        const std::size_t index =
            leaf->placedText->indexAt({p.x - leaf->frame.minX(), p.y - leaf->frame.minY()});
        // A double-click selects the word and does not start a drag. Any other click count places
        // a caret that a drag then extends.
        if (clickCount == 2) {
            const auto [from, to] = leaf->placedText->wordAround(index);
            selection = TextSelection{leaf->path, from, to};
        } else {
            selection = TextSelection{leaf->path, index, index};
            selectingText = true;
        }
        dirty = true;
        return true;
    }

    // Only the head moves; the anchor stays where the press landed.
    void dragText(Point p) {
        if (!selectingText || !selection || !tree) {
            return;
        }
        if (auto t = findAt<TextNode>(*tree, selection->path); t && t->placedText) {
            selection->head = t->placedText->indexAt({p.x - t->frame.minX(), p.y - t->frame.minY()});
            dirty = true;
        }
    }

    // Marks the selected range on its text for drawing; a selection whose text is gone goes too.
    void markSelection(RenderNode& root) {
        // Clamps both ends to the current text length, since the text may have shrunk since the
        // selection was made, and stores the range ordered low to high.
        if (!selection) {
            return;
        }
        auto* text = const_cast<RenderNode*>(findAt<TextNode>(root, selection->path));
        if (!text || !text->placedText) {
            selection.reset();
            selectingText = false;
            return;
        }
        const std::size_t length = text->placedText->text().size();
        selection->anchor = std::min(selection->anchor, length);
        selection->head = std::min(selection->head, length);
        text->selectedText = std::minmax(selection->anchor, selection->head);
    }

    // The text view holding the keyboard focus, when it takes the Edit menu's commands.
    const TextEditing* focusedEditing() const {
        // Null when nothing is focused, the focused node is gone or disabled, or it has no editing
        // interface.
        if (!tree || table.focusedPath.empty()) {
            return nullptr;
        }
        const auto* f = findAt<FocusNode>(*tree, table.focusedPath);
        return f && f->env->isEnabled && f->as<FocusNode>()->editing ? &*f->as<FocusNode>()->editing
                                                                     : nullptr;
    }

    // The pasteboard's text; none when it holds none, or only an empty one.
    std::optional<std::string> pasteboardText() const {
        // A pasteboard without a string getter counts as holding no text.
        auto text = pasteboard.string ? pasteboard.string() : std::nullopt;
        return text && !text->empty() ? text : std::nullopt;
    }

    // Whether the command can act now, as the Edit menu enables it: Cut and Copy need a selection
    // (Copy also takes selected text outside a field), Paste text on the pasteboard (`pasted`, read
    // once by the caller), Undo and Redo an edit of the focused field's to step through.
    bool canPerform(EditCommand command, const std::optional<std::string>& pasted) const {
        // Both Cut and Copy also need a pasteboard that can take a string.
        const TextEditing* editing = focusedEditing();
        const bool fieldSelection = editing && !editing->selection.empty();
        switch (command) {
        case EditCommand::undo:
            return editing && editing->canUndo;
        case EditCommand::redo:
            return editing && editing->canRedo;
        case EditCommand::cut:
            return fieldSelection && pasteboard.setString;
        case EditCommand::copy:
            return (fieldSelection || selectedText()) && pasteboard.setString;
        case EditCommand::paste:
            return editing && pasted;
        case EditCommand::selectAll:
            return editing != nullptr;
        }
        return false;
    }

    std::optional<std::string> selectedText() const {
        // An empty range, anchor equal to head, gives none rather than an empty string.
        if (!selection || selection->anchor == selection->head || !tree) {
            return std::nullopt;
        }
        const auto* text = findAt<TextNode>(*tree, selection->path);
        if (!text || !text->placedText) {
            return std::nullopt;
        }
        const auto [from, to] = std::minmax(selection->anchor, selection->head);
        // The range is in bytes, so this substring is taken in bytes.
        return text->placedText->text().substr(from, to - from);
    }

    // The innermost button under the point, in the same tree or layer the pointer would hit.
    const RenderNode* buttonAt(Point p) const {
        const auto chain = chainAt(p);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            if ((*it)->as<ButtonNode>()) {
                return *it;
            }
        }
        return nullptr;
    }

    // Order matters here. The pending animation becomes this frame's transaction. The pressed look
    // is decided against the previous tree. The new tree is resolved under the root path "r", laid
    // out at the proposal, and only then are floating layers placed and the selection marked.
    void rebuild() {
        dirty = false;
        table.beginFrame();
        table.transaction = pending;
        pending.reset();
        // A press shows only while the pointer stays on the button.
        table.pressedPath.clear();
        // The armed button shows as pressed only while the pointer is still over that same button.
        // Dragging off it shows it released without disarming it.
        if (!armedPath.empty() && pointer && tree) {
            if (auto b = buttonAt(*pointer); b && b->path == armedPath) {
                table.pressedPath = armedPath;
            }
        }
        Environment env;
        env.colorScheme = scheme;
        // The root environment is rebuilt on every frame, so system settings such as reduce motion
        // are read again each time.
        env.reduceMotion = displayShouldReduceMotion();
        env.isTestRun = isTestRun();
        env.appearsActive = appearsActive;
        env.animation = table.transaction;
        Resolver resolver(table);
        try {
            auto built = resolver.resolve(root(), std::make_shared<const Environment>(std::move(env)), "r");
            LayoutEngine layout(resolver);
            layout.place(*built, {0, 0}, proposal);
            placeFloating(layout, *built);
            markSelection(*built);
            tree = std::move(built);
            if (!table.focusedPath.empty() && !findAt<FocusNode>(*tree, table.focusedPath)) {
                table.focusedPath.clear(); // the focused view is gone
            }
        } catch (...) {
            dirty =
                true; // a view that threw leaves the last good tree and state; the next update tries again
            throw;
        }
        // Appear callbacks run before disappear callbacks. Both run after the new tree is
        // installed, so any state changes they make only mark the host dirty for the loop in
        // update().
        auto gone = table.endFrame();
        auto appeared = resolver.takeAppeared();
        builtAt = table.now;
        for (auto& f : appeared) {
            f();
        }
        for (auto& f : gone) {
            f();
        }
        // The new tree may put different hover regions under a pointer that has not moved.
        syncHover();
    }

    void syncHover() {
        std::vector<std::string> now;
        std::map<std::string, const RenderNode*> byKey;
        // Exits run before enters. An exit is reported only for a region that still exists in the
        // new tree.
        collectHover(*tree, byKey);
        if (pointer) {
            std::map<std::string, int> seen;
            const auto chain = chainAt(*pointer);
            for (const RenderNode* n : chain) {
                if (n->as<HoverNode>()) {
                    std::string key = n->path;
                    // The nth hover node at the same path in the chain gets n primes, matching the
                    // keys built by collectHover.
                    for (int i = seen[n->path]++; i > 0; --i) {
                        key += "'";
                    }
                    now.push_back(key);
                }
            }
        }
        const auto before = hovered;
        hovered = now;
        for (const auto& key : before) {
            if (std::find(now.begin(), now.end(), key) == now.end()) {
                if (auto it = byKey.find(key); it != byKey.end()) {
                    it->second->as<HoverNode>()->action(false);
                }
            }
        }
        for (const auto& key : now) {
            if (std::find(before.begin(), before.end(), key) == before.end()) {
                byKey.at(key)->as<HoverNode>()->action(true);
            }
        }
    }

    // A followed clock only moves time forward. A rebuild is needed when something is dirty, when
    // there is no tree yet, or when an animation runs and the tree was not yet built at the
    // current time.
    Size update() {
        if (clock) {
            table.now = std::max(table.now, clock());
        }
        for (int i = 0; i < maxRebuildsPerUpdate; ++i) {
            const bool needed = dirty || !tree || (table.animating && builtAt != table.now);
            if (!needed) {
                break;
            }
            rebuild();
        }
        return tree->frame.size;
    }
};

// The invalidate callback captures the raw Impl together with a weak pointer to `alive`. The dirty
// flag is set only while the Impl still exists.
ViewHost::ViewHost(std::function<View()> root) : impl_(std::make_unique<Impl>()) {
    impl_->root = std::move(root);
    std::weak_ptr<bool> alive = impl_->alive;
    Impl* impl = impl_.get();
    // A view's state carries the animation it changed under itself (StateSlot::animation), so
    // it does not become the whole next frame's.
    impl_->table.invalidate = [alive, impl] {
        if (alive.lock()) {
            impl->dirty = true;
        }
    };
}

ViewHost::~ViewHost() = default;

// A missing width or height proposes none along that axis, so the tree takes its ideal length
// there.
void ViewHost::setProposal(std::optional<double> width, std::optional<double> height) {
    impl_->proposal = {width, height};
    impl_->dirty = true;
}

void ViewHost::setColorScheme(ColorScheme scheme) {
    // Only the root environment changes: dynamic colours pick their other value when drawn.
    impl_->scheme = scheme;
    impl_->dirty = true;
}

ColorScheme ViewHost::colorScheme() const {
    return impl_->scheme;
}

void ViewHost::setAppearsActive(bool active) {
    impl_->appearsActive = active;
    impl_->dirty = true;
}

bool ViewHost::appearsActive() const {
    return impl_->appearsActive;
}

void ViewHost::invalidate() {
    impl_->markDirty();
}

Size ViewHost::update() {
    return impl_->update();
}

// Brings the tree up to date first, so the reference reflects every change made so far.
const RenderNode& ViewHost::tree() {
    impl_->update();
    return *impl_->tree;
}

void ViewHost::draw(cairo_t* cr) {
    renderTree(cr, tree(), impl_->caches);
}

double ViewHost::now() const {
    return impl_->table.now;
}

// Negative steps are treated as zero, so time never goes backward.
void ViewHost::advance(double seconds) {
    impl_->update(); // changes made before the step start at the current time
    impl_->table.now += std::max(seconds, 0.0);
    impl_->update();
}

void ViewHost::followClock(std::function<double()> clock) {
    impl_->clock = std::move(clock);
}

bool ViewHost::isAnimating() {
    impl_->update();
    return impl_->table.animating;
}

// Rebuilds before and after, so that transitions started by pending changes get completed, and the
// finished state is then shown.
void ViewHost::completeTransitions() {
    impl_->update();
    impl_->table.completeTransitions();
    impl_->dirty = true;
    impl_->update();
}

// The sequence is: update the tree, record the pointer, sync hover, refresh the pressed look,
// extend any text selection, then report the drag. The drag callback gets the click count of the
// press that started it.
void ViewHost::pointerMoved(Point p) {
    impl_->update();
    impl_->pointer = p;
    impl_->syncHover();
    if (!impl_->armedPath.empty()) {
        impl_->dirty = true; // pressed look follows whether the pointer is still on the button
    }
    impl_->dragText(p);
    if (!impl_->dragPath.empty()) {
        if (auto d = findAt<DragNode>(*impl_->tree, impl_->dragPath); d && d->env->isEnabled) {
            auto changed = d->as<DragNode>()->changed;
            changed(p, d->frame, impl_->dragClickCount);
        }
    }
    impl_->update();
}

// A press outside every open floating layer closes them all and goes no further.
void ViewHost::pointerDown(Point p, int clickCount) {
    pointerMoved(p);
    if (!impl_->floating.empty() && !impl_->insideFloating(p)) {
        impl_->dismissFloating(false); // a click outside an open menu only closes it
        impl_->update();
        return;
    }
    // Focus goes to the innermost enabled focusable node under the point, even when a text
    // selection then takes the press.
    const auto chain = impl_->chainAt(p);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->as<FocusNode>() && (*it)->env->isEnabled) {
            impl_->setFocus((*it)->path);
            break;
        }
    }
    if (impl_->pressText(chain, p, clickCount)) {
        impl_->update();
        return;
    }
    // The innermost button or drag region decides. A disabled one still ends the search, so an
    // enabled container around it gets nothing. A button only arms here and acts on release, while
    // a drag region reports at once.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const RenderNode* n = *it;
        if (n->as<ButtonNode>()) {
            if (n->env->isEnabled) {
                impl_->armedPath = n->path;
                impl_->dirty = true;
            }
            break;
        }
        if (auto d = n->as<DragNode>()) {
            if (n->env->isEnabled) {
                impl_->dragPath = n->path;
                impl_->dragClickCount = clickCount;
                auto changed = d->changed;
                changed(p, n->frame, clickCount);
            }
            break;
        }
    }
    impl_->update();
}

// While a floating layer is open, every press is taken, since a press outside it closes it.
bool ViewHost::takesMouseDown(Point p) {
    impl_->update();
    if (!impl_->floating.empty()) {
        return true;
    }
    const auto chain = impl_->chainAt(p);
    return Impl::selectableText(chain) || std::any_of(chain.begin(), chain.end(), [](const RenderNode* n) {
               return n->as<ButtonNode>() || n->as<DragNode>() || n->as<FocusNode>();
           });
}

// A release ends any drag. The armed button's action runs only when the pointer is released over
// that same button and the button is still enabled, so sliding off before release cancels the
// click.
void ViewHost::pointerUp(Point p) {
    pointerMoved(p);
    impl_->selectingText = false;
    if (const std::string drag = std::exchange(impl_->dragPath, std::string()); !drag.empty()) {
        if (auto d = findAt<DragNode>(*impl_->tree, drag); d && d->as<DragNode>()->ended) {
            auto ended = d->as<DragNode>()->ended;
            ended();
        }
        impl_->update();
    }
    const std::string armed = std::exchange(impl_->armedPath, std::string());
    if (armed.empty()) {
        return;
    }
    impl_->dirty = true;
    std::function<void()> action;
    if (const RenderNode* b = impl_->buttonAt(p); b && b->path == armed && b->env->isEnabled) {
        action = b->as<ButtonNode>()->action;
    }
    if (action) {
        action();
    }
    impl_->update();
}

// Ends a frame without resolving anything, so no view is seen and each one counts as gone. All
// pointer, focus and selection state is dropped with it.
void ViewHost::windowOrderedOut() {
    // A frame in which nothing is seen drops every view's state and tells each one it is gone.
    impl_->table.beginFrame();
    auto gone = impl_->table.endFrame();
    impl_->table.focusedPath.clear();
    impl_->table.pressedPath.clear();
    impl_->pointer.reset();
    impl_->armedPath.clear();
    impl_->dragPath.clear();
    impl_->selection.reset();
    impl_->selectingText = false;
    impl_->dirty = true;
    for (auto& f : gone) {
        f();
    }
}

// Disarms the press, so a later release cannot fire the button.
void ViewHost::pointerExited() {
    impl_->update();
    impl_->pointer.reset();
    impl_->armedPath.clear();
    impl_->dirty = true;
    impl_->syncHover();
    impl_->update();
}

// With a menu open, a secondary click only closes it and reports that nothing opened. Otherwise
// the innermost enabled context menu under the point opens at that point.
bool ViewHost::secondaryClick(Point p) {
    pointerMoved(p);
    if (!impl_->floating.empty()) {
        impl_->dismissFloating(false);
        impl_->update();
        return false;
    }
    const auto chain = impl_->chainAt(p);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (auto c = (*it)->as<ContextMenuNode>(); c && (*it)->env->isEnabled) {
            auto open = c->open;
            open(p);
            impl_->update();
            return true;
        }
    }
    return false;
}

// Every key other than return is sent as escape.
bool ViewHost::keyDown(Key key) {
    return keyDown(KeyEvent::key(key == Key::returnKey ? KeyCode::returnKey : KeyCode::escape));
}

// Key monitors see keys first, but only while no floating layer is open.
bool ViewHost::keyDown(const KeyEvent& event) {
    impl_->update();
    // An open menu tracks the keyboard itself: the monitors see none of its keys.
    if (impl_->floating.empty() && offerToKeyMonitors(event)) {
        impl_->update();
        return true;
    }
    return viewsKeyDown(event);
}

// Keys go to handlers in this order: an open menu, Edit commands, Tab focus movement, the focused
// view's handler, then the default and cancel shortcuts for return and escape.
bool ViewHost::viewsKeyDown(const KeyEvent& event) {
    impl_->update();
    if (!impl_->floating.empty()) {
        if (auto keys = impl_->floatingKeys; keys && keys(event)) {
            impl_->update();
        } else if (event.keyCode == KeyCode::escape) {
            impl_->dismissFloating(true);
            impl_->update();
        }
        return true; // an open menu keeps the keys from the views under it
    }
    if (const auto command = editCommandFor(event); command && perform(*command)) {
        return true;
    }
    // Tab moves focus only when none of these modifiers is held; Shift reverses the direction.
    const std::uint64_t chords = ModifierFlags::command | ModifierFlags::control | ModifierFlags::option;
    if (event.keyCode == KeyCode::tab && !(event.modifierFlags & chords)) {
        return moveFocus(event.has(ModifierFlags::shift) ? -1 : 1);
    }
    if (!impl_->table.focusedPath.empty()) {
        if (auto f = findAt<FocusNode>(*impl_->tree, impl_->table.focusedPath); f && f->env->isEnabled) {
            auto handle = f->as<FocusNode>()->handleKey;
            if (handle && handle(event)) {
                impl_->update();
                return true;
            }
        }
    }
    if (event.keyCode != KeyCode::returnKey && event.keyCode != KeyCode::escape) {
        return false;
    }
    const auto shortcut = event.keyCode == KeyCode::returnKey ? KeyboardShortcut::defaultAction
                                                              : KeyboardShortcut::cancelAction;
    const RenderNode* b = findShortcut(*impl_->tree, shortcut);
    if (!b) {
        return false;
    }
    auto action = b->as<ButtonNode>()->action;
    if (action) {
        action();
    }
    impl_->update();
    return true;
}

// Cycles through the focusable views in tree order and wraps at both ends. With no current focus,
// it starts at the first view going forward or the last going back. For example, with n = 3, at =
// 0 and step −1: ((0 − 1) % 3 + 3) % 3 = 2.
bool ViewHost::moveFocus(int direction) {
    impl_->update();
    std::vector<const RenderNode*> order;
    collectFocusable(*impl_->tree, order);
    if (order.empty()) {
        return false;
    }
    const auto n = static_cast<long>(order.size());
    long at = -1;
    for (long i = 0; i < n; ++i) {
        if (order[static_cast<std::size_t>(i)]->path == impl_->table.focusedPath) {
            at = i;
        }
    }
    const long step = direction >= 0 ? 1 : -1;
    const long next = at < 0 ? (step > 0 ? 0 : n - 1) : ((at + step) % n + n) % n;
    const RenderNode* target = order[static_cast<std::size_t>(next)];
    // Copied before setFocus, which may run the old node's blurred callback.
    const auto tabbedTo = target->as<FocusNode>()->tabbedTo;
    impl_->setFocus(target->path);
    if (tabbedTo) {
        tabbedTo();
    }
    impl_->update();
    return true;
}

// An empty path means no focus and is reported as none.
std::optional<std::string> ViewHost::focusedPath() {
    impl_->update();
    if (impl_->table.focusedPath.empty()) {
        return std::nullopt;
    }
    return impl_->table.focusedPath;
}

void ViewHost::setFloatingBounds(std::function<std::optional<Rect>()> bounds) {
    impl_->floatingBounds = std::move(bounds);
    impl_->dirty = true;
}

// Frames of the open floating layers, topmost last.
std::vector<Rect> ViewHost::popupFrames() {
    impl_->update();
    std::vector<Rect> frames;
    for (const RenderNode* layer : impl_->floating) {
        frames.push_back(layer->frame);
    }
    return frames;
}

void ViewHost::setPasteboard(TextPasteboard pasteboard) {
    impl_->pasteboard = std::move(pasteboard);
}

bool ViewHost::canPerform(EditCommand command) {
    impl_->update();
    // The pasteboard is read only for Paste, and only once.
    return impl_->canPerform(command, command == EditCommand::paste ? impl_->pasteboardText() : std::nullopt);
}

bool ViewHost::perform(EditCommand command) {
    impl_->update();
    const auto pasted = command == EditCommand::paste ? impl_->pasteboardText() : std::nullopt;
    if (!impl_->canPerform(command, pasted)) {
        return false;
    }
    const TextEditing* editing = impl_->focusedEditing();
    // A selection in the focused field takes priority. Otherwise the selected static text is used,
    // which canPerform guarantees exists for Copy; Cut always needs a field selection.
    if (command == EditCommand::cut || command == EditCommand::copy) {
        impl_->pasteboard.setString(editing && !editing->selection.empty() ? editing->selection
                                                                           : *impl_->selectedText());
    }
    // The field also receives Copy and every other command. Paste gets the pasteboard text, and
    // every other command gets an empty string.
    if (editing) {
        const auto perform = editing->perform; // the edit rebuilds the tree that holds it
        perform(command, pasted.value_or(""));
    }
    impl_->update();
    return true;
}

std::optional<std::string> ViewHost::selectedText() {
    impl_->update();
    return impl_->selectedText();
}

bool ViewHost::hasOpenPopup() {
    impl_->update();
    return !impl_->floating.empty();
}

// The innermost scroll view under the point whose axis has a nonzero, finite delta takes the
// scroll. An inner view whose own axis gets no delta passes the scroll outward to the next one.
bool ViewHost::scroll(Point p, double dx, double dy) {
    impl_->update();
    const auto chain = impl_->chainAt(p);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const auto* s = (*it)->as<ScrollNode>();
        const double delta = s && s->axis == Axis::vertical ? dy : dx;
        if (s && delta != 0 && std::isfinite(delta)) {
            auto& position = *std::any_cast<ScrollPosition>(&(*it)->scroll->value);
            position.offset = std::max(0.0, position.offset + delta); // layout holds it to the content's end
            // Stamps the move with the table time, and markDirty carries the current transaction's
            // animation into the rebuild.
            position.movedAt = impl_->table.now;
            impl_->markDirty();
            impl_->update();
            return true;
        }
    }
    return false;
}

// Uses the same hit chain as pointer input, so help under an open menu shows only for that menu.
std::optional<std::string> ViewHost::helpAt(Point p) {
    impl_->update();
    return helpIn(impl_->chainAt(p));
}

// The dump is built from the updated tree and marks the focused path.
std::vector<SemanticElement> ViewHost::semantics() {
    const RenderNode& root = tree();
    return semanticDump(root, impl_->table.focusedPath);
}

} // namespace platform::ui
