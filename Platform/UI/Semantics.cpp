/*
 * Flattens a laid-out render tree into a list of accessibility elements and formats that list as
 * text. walk goes down the tree carrying a Pending set of role, label, value, help, traits and
 * focus gathered from the accessibility and help nodes above. Text, symbols and labelled images
 * become elements of their own. Buttons and combined accessibility elements are collapsed: their
 * content is walked into a scratch list, which is then merged into one element. The overload
 * taking a focused path points a file-wide pointer at that path while the dump runs, and walk and
 * collapse compare FocusNode paths against it.
 */
#include "Platform/UI/Semantics.hpp"

#include "Platform/UI/TextEngine.hpp"

#include <algorithm>
#include <cmath>
#include <glib.h>
#include <sstream>

namespace platform::ui {

namespace {

// The focused view's identity while a dump runs (main thread only).
const std::string* focusedForDump = nullptr;

// What the walk hands down to a subtree. An outer modifier wins because each field is filled only
// while still empty; traits instead accumulate by OR.
struct Pending {
    bool focused = false;
    std::optional<std::string> role, label, value, help;
    unsigned traits = 0;
};

// Yields the text as it is displayed. It is made valid UTF-8 first, because the glib case
// functions expect valid input, then upper- or lower-cased when the environment sets a case. glib
// returns a new buffer, which is copied and freed here.
std::string shownCase(const std::string& text, const Environment& env) {
    const std::string valid = sanitizedUtf8(text);
    if (!env.textCase) {
        return valid;
    }
    gchar* changed = *env.textCase == TextCase::uppercase ? g_utf8_strup(valid.c_str(), -1)
                                                          : g_utf8_strdown(valid.c_str(), -1);
    std::string out(changed);
    g_free(changed);
    return out;
}

// Skips empty parts so separators never double: {"Save", "", "As"} joined with ", " gives "Save,
// As".
std::string join(const std::vector<std::string>& parts, const char* sep) {
    std::string out;
    for (const auto& p : parts) {
        if (p.empty()) {
            continue;
        }
        if (!out.empty()) {
            out += sep;
        }
        out += p;
    }
    return out;
}

void walk(const RenderNode& n, Pending pending, std::vector<SemanticElement>& out);

// Collapses a subtree into one element (a button's label, a combined element).
SemanticElement collapse(const RenderNode& n, const Pending& pending, const char* role) {
    // The content is walked with an empty Pending so the inner elements keep their own labels; the
    // outer pending values are applied afterwards and override them.
    std::vector<SemanticElement> inner;
    walk(n, {}, inner);
    SemanticElement e;
    e.role = role;
    std::vector<std::string> texts, labels;
    // A symbol beside a text adds nothing to the spoken label.
    const bool hasText =
        std::any_of(inner.begin(), inner.end(), [](const auto& i) { return i.role != "image"; });
    for (const auto& i : inner) {
        texts.push_back(i.text);
        if (!hasText || i.role != "image") {
            labels.push_back(i.label);
        }
        // The first non-empty value and help among the inner elements win.
        if (e.value.empty()) {
            e.value = i.value;
        }
        if (e.help.empty()) {
            e.help = i.help;
        }
        if (i.role == "button") {
            e.role = "button";
        }
        e.focused = e.focused || i.focused;
    }
    // Also set when n itself is the focused FocusNode, which still marks the element when its
    // content yields no inner element.
    e.focused =
        e.focused || pending.focused ||
        (n.as<FocusNode>() && focusedForDump && !focusedForDump->empty() && n.path == *focusedForDump);
    e.text = join(texts, " ");
    // An explicit label replaces the joined inner labels; value and help are replaced only when
    // set.
    e.label = pending.label ? *pending.label : join(labels, ", ");
    if (pending.value) {
        e.value = *pending.value;
    }
    if (pending.help) {
        e.help = *pending.help;
    }
    // Traits come only from the pending set, never from inner elements. The button trait makes the
    // element a button, and an explicit role overrides both.
    e.traits = pending.traits;
    if (pending.traits & unsigned(AccessibilityTrait::button)) {
        e.role = "button";
    }
    if (pending.role) {
        e.role = *pending.role;
    }
    e.enabled = n.env->isEnabled;
    e.frame = n.frame;
    e.path = n.path;
    return e;
}

// An element standing for one node, labelled by the pending values or else by `fallbackLabel`.
SemanticElement element(const RenderNode& n, const Pending& pending, std::string role,
                        const std::string& fallbackLabel) {
    SemanticElement e;
    e.role = std::move(role);
    // The fallback is used only when no label was inherited; value and help default to empty.
    e.label = pending.label.value_or(fallbackLabel);
    e.value = pending.value.value_or("");
    e.help = pending.help.value_or("");
    e.traits = pending.traits;
    e.enabled = n.env->isEnabled;
    e.frame = n.frame;
    e.path = n.path;
    e.focused = pending.focused;
    return e;
}

void walk(const RenderNode& n, Pending pending, std::vector<SemanticElement>& out) {
    // Marked before anything else so the focus flag reaches every element under the focused view.
    if (n.as<FocusNode>() && focusedForDump && !focusedForDump->empty() && n.path == *focusedForDump) {
        pending.focused = true;
    }
    if (auto a = n.as<AccessibilityNode>()) {
        // A hidden node drops its whole subtree, modifiers included.
        if (a->hidden.value_or(false)) {
            return;
        }
        if (!pending.role && a->role) {
            pending.role = a->role;
        }
        if (!pending.label && a->label) {
            pending.label = a->label;
        }
        if (!pending.value && a->value) {
            pending.value = a->value;
        }
        pending.traits |= a->traits;
        // contain passes the pending values down and keeps the children separate. Any other
        // behaviour merges them into one group framed like this node.
        if (a->element) {
            if (*a->element == AccessibilityChildBehavior::contain) {
                walk(n.content(), pending, out);
                return;
            }
            SemanticElement e = collapse(n.content(), pending, "group");
            // With ignore and no explicit label, the children's joined labels are discarded,
            // leaving the group unnamed.
            if (*a->element == AccessibilityChildBehavior::ignore && !pending.label) {
                e.label.clear();
            }
            e.frame = n.frame;
            e.focused = e.focused || pending.focused;
            out.push_back(std::move(e));
            return;
        }
        walk(n.content(), pending, out);
        return;
    }
    if (auto h = n.as<HelpNode>()) {
        if (!pending.help) {
            pending.help = h->text;
        }
        walk(n.content(), pending, out);
        return;
    }
    // The role stays "button" unless one was inherited, whatever the content holds.
    if (n.as<ButtonNode>()) {
        SemanticElement e = collapse(n.content(), pending, "button");
        e.role = pending.role.value_or("button");
        e.frame = n.frame;
        e.focused = e.focused || pending.focused;
        out.push_back(std::move(e));
        return;
    }
    if (auto t = n.as<TextNode>()) {
        const std::string text = shownCase(t->text, *n.env);
        SemanticElement e = element(n, pending, "text", text);
        e.text = text;
        out.push_back(std::move(e));
        return;
    }
    if (auto s = n.as<SymbolNode>()) {
        out.push_back(element(n, pending, "image", s->name));
        return;
    }
    if (n.as<ImageNode>()) {
        // A picture has no name of its own: it is an element only when labelled.
        if (pending.label) {
            out.push_back(element(n, pending, "image", ""));
        }
        return;
    }
    const bool container = n.as<StackNode>() || n.as<ZStackNode>() || n.as<GroupNode>() || n.as<GridNode>();
    // The container becomes its own element. Role, label and value are then cleared so the
    // children don't repeat them, while help, traits and focus still pass down.
    if (container && (pending.label || pending.value)) {
        // A label on a container names the container; its children keep their own.
        out.push_back(element(n, pending, pending.role.value_or("group"), ""));
        pending.role.reset();
        pending.label.reset();
        pending.value.reset();
    }
    // A background layer is visited before the content and an overlay after it, so the output
    // follows drawing order. Layers start from an empty Pending and inherit nothing.
    if (auto layer = n.as<LayerNode>()) {
        if (!layer->overlay) {
            walk(n.layer(), {}, out);
        }
        walk(n.content(), pending, out);
        if (layer->overlay) {
            walk(n.layer(), {}, out);
        }
        return;
    }
    if (n.as<MaskNode>()) {
        walk(n.content(), pending, out);
        return;
    }
    if (auto o = n.as<OpacityNode>(); o && o->alpha <= 0) {
        return; // invisible content is not offered to accessibility
    }
    // Any other node passes the same pending values to each child in order.
    for (const auto& c : n.children) {
        walk(*c, pending, out);
    }
}

// Rounds to one decimal for the dump: 12.345 prints "12.3" and 10.0 prints "10".
std::string number(double v) {
    std::ostringstream s;
    s << std::round(v * 10) / 10;
    return s.str();
}

} // namespace

std::vector<SemanticElement> semanticDump(const RenderNode& root) {
    std::vector<SemanticElement> out;
    walk(root, {}, out);
    return out;
}

// The pointer is only valid for the length of this call, so it is cleared before returning.
std::vector<SemanticElement> semanticDump(const RenderNode& root, const std::string& focusedPath) {
    focusedForDump = &focusedPath;
    auto out = semanticDump(root);
    focusedForDump = nullptr;
    return out;
}

// Produces lines such as: button "OK" disabled focused (10,20 80x22).
std::string formatSemantics(const std::vector<SemanticElement>& elements) {
    std::string out;
    for (const auto& e : elements) {
        out += e.role + " \"" + e.label + "\"";
        if (!e.value.empty()) {
            out += " value=\"" + e.value + "\"";
        }
        if (!e.help.empty()) {
            out += " help=\"" + e.help + "\"";
        }
        if (!e.enabled) {
            out += " disabled";
        }
        if (e.traits & unsigned(AccessibilityTrait::isSelected)) {
            out += " selected";
        }
        if (e.focused) {
            out += " focused";
        }
        out += " (" + number(e.frame.minX()) + "," + number(e.frame.minY()) + " " + number(e.frame.width()) +
               "x" + number(e.frame.height()) + ")\n";
    }
    return out;
}

} // namespace platform::ui
