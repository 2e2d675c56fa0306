#pragma once

#include "Platform/UI/Tree.hpp"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace platform::ui {

// What outlives one frame: per-view state by identity, animation tracks, lifecycle sightings.
// Entries not seen in a frame are dropped at its end.
class IdentityTable {
public:
    struct Track {
        std::vector<double> from, to;
        double start = 0;
        std::optional<Animation> animation;
        std::uint64_t seen = 0;
    };

    double now = 0;
    std::uint64_t frame = 0;
    bool animating = false;               // a track was still moving in the last frame built
    std::string pressedPath;              // the button held down, if any
    std::string focusedPath;              // the focusable view holding the keyboard focus, if any
    std::optional<Animation> transaction; // the animation changes ride on in this frame
    std::function<void()> invalidate;     // a view's state changed: the host rebuilds

    std::shared_ptr<StateSlot> slot(const std::string& key, const std::function<std::any()>& make);
    std::vector<double> animate(const std::string& key, const std::vector<double>& target,
                                std::optional<Animation> animation, bool isTestRun);
    // True when `value` differs from the one seen under `key` in an earlier frame.
    bool valueChanged(const std::string& key, double value);
    // Lifecycle: records a sighting; returns true on the first sight.
    bool sighted(const std::string& key, std::function<void()> disappear);
    // Puts every running animation that ends at its end now; the repeating ones go on.
    void completeTransitions();

    void beginFrame();
    // Drops what was not seen; returns the disappear actions of lifecycle entries gone.
    std::vector<std::function<void()>> endFrame();

private:
    struct Slot {
        std::shared_ptr<StateSlot> slot;
        std::uint64_t seen = 0;
    };
    struct Value {
        double value = 0;
        std::uint64_t seen = 0;
    };
    struct Sighting {
        std::function<void()> disappear;
        std::uint64_t seen = 0;
    };
    std::unordered_map<std::string, Slot> slots_;
    std::unordered_map<std::string, Track> tracks_;
    std::unordered_map<std::string, Value> values_;
    std::unordered_map<std::string, Sighting> sightings_;
};

// Turns views into the frame's RenderNode tree: applies the environment, runs StatefulView
// bodies and button styles, assigns identities.
class Resolver {
public:
    explicit Resolver(IdentityTable& table) : table_(table) {}

    std::unique_ptr<RenderNode> resolve(const View& view, std::shared_ptr<const Environment> env,
                                        const std::string& path);
    // A subtree built during layout (a GeometryReader's content).
    std::unique_ptr<RenderNode> resolveSubtree(const View& view, std::shared_ptr<const Environment> env,
                                               const std::string& path) {
        return resolve(view, std::move(env), path, path);
    }
    // The actions of onAppear seen for the first time while resolving, in order.
    std::vector<std::function<void()>> takeAppeared() { return std::move(appeared_); }

private:
    std::unique_ptr<RenderNode> resolve(const View& view, std::shared_ptr<const Environment> env,
                                        const std::string& path, const std::string& container);
    void resolveChildren(RenderNode& parent, const std::vector<View>& children, const std::string& path);
    void flatten(const std::vector<View>& children, const std::string& path,
                 std::vector<std::pair<View, std::string>>& out);

    IdentityTable& table_;
    std::vector<std::function<void()>> appeared_;
    std::unordered_map<std::string, int> lifecycleCount_;
};

} // namespace platform::ui
