#include "OstrelKit/Demo/DemoAnchor.hpp"

#include "OstrelKit/Demo/DemoAnchors.hpp"
#include "Platform/Screen/Window.hpp"
#include "Platform/UI/Tree.hpp"
#include "Platform/UI/ViewHost.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

namespace {

// The identity an anchored view carries; no other view is named so. The name follows with '%' and
// '/' escaped, so the view's identity path shows where the name ends.
constexpr std::string_view marker = "/#ostrel.demoAnchor:";

std::string escaped(const std::string& name) {
    std::string out;
    for (const char c : name) {
        if (c == '%') {
            out += "%25";
        } else if (c == '/') {
            out += "%2F";
        } else {
            out += c;
        }
    }
    return out;
}

std::string unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && text.substr(i, 3) == "%25") {
            out += '%';
            i += 2;
        } else if (text[i] == '%' && text.substr(i, 3) == "%2F") {
            out += '/';
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The anchor's name when this node's identity is an anchored view's own (not a view inside it).
std::optional<std::string> anchorName(const std::string& path) {
    const auto at = path.rfind(marker);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const std::string_view rest = std::string_view(path).substr(at + marker.size());
    if (rest.find('/') != std::string_view::npos) {
        return std::nullopt;
    }
    return unescaped(rest);
}

// The outermost node of each anchored view: the modifiers inside it share its identity.
void collect(const platform::ui::RenderNode& node, const std::string& outer, const base::Rect& window,
             double primaryHeight) {
    if (node.path != outer) {
        if (const auto name = anchorName(node.path)) {
            DemoAnchors::shared().frames[*name] =
                platform::screen::flipped(node.frame.offsetBy(window.minX(), window.minY()), primaryHeight);
        }
    }
    for (const auto& child : node.children) {
        collect(*child, node.path, window, primaryHeight);
    }
}

} // namespace

platform::ui::View demoAnchor(const platform::ui::View& view, const std::string& name) {
    return view.id(std::string(marker.substr(2)) + escaped(name));
}

void reportAnchors(platform::screen::Window& window, double primaryHeight) {
    if (auto* host = window.contentHost()) {
        const auto& root = host->tree();
        collect(root, {}, window.displayFrame(), primaryHeight);
    }
}

} // namespace ostrel
