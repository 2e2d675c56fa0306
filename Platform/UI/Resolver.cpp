/*
 * Keeps per-identity state across frames in IdentityTable and builds each frame's RenderNode tree
 * in Resolver. Identity is a path string: children add "/index", StatefulView bodies add "/b",
 * button bodies add "/s", explicit ids become "/#key" under their container, and table keys add
 * "#key" or "@…" suffixes. Each table entry records the frame that last touched it. The host calls
 * beginFrame, resolves, then calls endFrame, which drops whatever resolution did not reach and
 * hands back its disappear actions. Animation tracks blend from `from` to `to` by the animation's
 * progress at `now`.
 */
#include "Platform/UI/Resolver.hpp"

#include "Platform/UI/Scroller.hpp"

namespace platform::ui {

namespace {

// Blends each component by the animation's progress p: from 0, to 10, p 0.25 gives 2.5. Without an
// animation the target is returned as it is.
std::vector<double> valueAt(const IdentityTable::Track& t, double now) {
    if (!t.animation) {
        return t.to;
    }
    const double p = t.animation->value(now - t.start);
    std::vector<double> v(t.to.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        v[i] = t.from[i] + (t.to[i] - t.from[i]) * p;
    }
    return v;
}

// The state a StatefulView body reaches through its Scope, bound to the body's identity.
class PathBackend : public Scope::Backend {
public:
    // Binds a body's Scope calls to the table under keys built from the body's path.
    PathBackend(IdentityTable& table, std::string path, bool testRun)
        : table_(table), path_(std::move(path)), testRun_(testRun) {}
    std::shared_ptr<StateSlot> slot(const std::string& key, const std::function<std::any()>& make) override {
        auto slot = table_.slot(path_ + "#" + key, make);
        // Among the slots this body reads, the one with the highest change order supplies the
        // body's animation. Because changeOrder_ starts at 0, a slot with order 0 never supplies
        // one.
        if (slot->animation && slot->order > changeOrder_) {
            changeAnimation_ = slot->animation;
            changeOrder_ = slot->order;
        }
        return slot;
    }
    std::optional<Animation> stateAnimation() const override { return changeAnimation_; }
    std::vector<double> animate(const std::string& key, const std::vector<double>& target,
                                std::optional<Animation> animation) override {
        return table_.animate(path_ + "#" + key, target, animation, testRun_);
    }
    bool focused() const override {
        const std::string& f = table_.focusedPath;
        // True only when the focused path lies strictly below this body's path: "/0/3" matches
        // "/0/3/b/1" but not "/0/3" itself or "/0/31".
        return f.size() > path_.size() && f.compare(0, path_.size(), path_) == 0 && f[path_.size()] == '/';
    }

private:
    IdentityTable& table_;
    std::string path_;
    bool testRun_;
    std::optional<Animation> changeAnimation_;
    std::uint64_t changeOrder_ = 0;
};

} // namespace

std::shared_ptr<StateSlot> IdentityTable::slot(const std::string& key,
                                               const std::function<std::any()>& make) {
    // operator[] creates an empty entry on first use, and `make` runs only then, so later frames
    // keep the stored value. `changed` takes the value of `invalidate` at creation, so
    // `invalidate` must be set before the slots are made.
    auto& s = slots_[key];
    if (!s.slot) {
        s.slot = std::make_shared<StateSlot>();
        s.slot->value = make();
        s.slot->changed = invalidate;
    }
    s.seen = frame;
    return s.slot;
}

std::vector<double> IdentityTable::animate(const std::string& key, const std::vector<double>& target,
                                           std::optional<Animation> animation, bool isTestRun) {
    // A new key, or a target with a different number of components, snaps straight to the target,
    // so nothing animates on its first appearance.
    auto [it, inserted] = tracks_.try_emplace(key);
    Track& t = it->second;
    t.seen = frame;
    if (inserted || t.to.size() != target.size()) {
        t.from = t.to = target;
        t.animation.reset();
        return target;
    }
    if (t.to != target) {
        // Repeating animations are dropped in test runs, so their values land at once on the
        // target.
        if (animation && animation->repeats() && isTestRun) {
            animation.reset();
        }
        if (animation) {
            // A new run starts from the value shown now, so a retarget in mid-flight does not
            // jump: halfway from 0 to 1, a new target of 0 starts from 0.5.
            t.from = valueAt(t, now);
            t.to = target;
            t.start = now;
            t.animation = animation;
        } else {
            t.from = t.to = target;
            t.animation.reset();
        }
    }
    // A finished run settles on its target and drops its animation.
    if (t.animation && t.animation->isFinished(now - t.start)) {
        t.from = t.to;
        t.animation.reset();
    }
    // This tells the host that more frames are needed to finish moving.
    if (t.animation) {
        animating = true;
    }
    return valueAt(t, now);
}

bool IdentityTable::valueChanged(const std::string& key, double value) {
    // A first sighting never counts as a change. Under one key, the values 3, 3, 4 give false,
    // false, true.
    auto [it, inserted] = values_.try_emplace(key, Value{value, frame});
    const bool changed = !inserted && it->second.value != value;
    it->second = {value, frame};
    return changed;
}

// The disappear action is replaced on every sighting, so the one seen last is the one that runs.
bool IdentityTable::sighted(const std::string& key, std::function<void()> disappear) {
    auto [it, inserted] = sightings_.try_emplace(key);
    it->second.seen = frame;
    it->second.disappear = std::move(disappear);
    return inserted;
}

void IdentityTable::completeTransitions() {
    for (auto& [key, t] : tracks_) {
        // Repeating animations are left running; every other track jumps to its end.
        if (t.animation && !t.animation->repeats()) {
            t.from = t.to;
            t.animation.reset();
        }
    }
}

void IdentityTable::beginFrame() {
    // `animating` starts false in each frame; animate calls and scroll views set it again.
    ++frame;
    animating = false;
}

std::vector<std::function<void()>> IdentityTable::endFrame() {
    // Slots not read in this frame are dropped together with their state.
    std::erase_if(slots_, [this](const auto& kv) { return kv.second.seen != frame; });
    for (auto& [key, s] : slots_) {
        s.slot->animation.reset(); // this frame has shown the change
    }
    std::erase_if(tracks_, [this](const auto& kv) { return kv.second.seen != frame; });
    std::erase_if(values_, [this](const auto& kv) { return kv.second.seen != frame; });
    std::vector<std::function<void()>> gone;
    // The disappear action is moved out before the entry is erased, so it can still run after the
    // entry is gone.
    for (auto it = sightings_.begin(); it != sightings_.end();) {
        if (it->second.seen != frame) {
            if (it->second.disappear) {
                gone.push_back(std::move(it->second.disappear));
            }
            it = sightings_.erase(it);
        } else {
            ++it;
        }
    }
    return gone;
}

std::unique_ptr<RenderNode> Resolver::resolve(const View& view, std::shared_ptr<const Environment> env,
                                              const std::string& path) {
    // Lifecycle counters restart on each full resolve, so the nth lifecycle modifier at a path
    // gets the same key in every frame.
    lifecycleCount_.clear();
    return resolve(view, std::move(env), path, "");
}

void Resolver::flatten(const std::vector<View>& children, const std::string& path,
                       std::vector<std::pair<View, std::string>>& out) {
    for (std::size_t i = 0; i < children.size(); ++i) {
        const View& child = children[i];
        const std::string childPath = path + "/" + std::to_string(i);
        if (child.isEmpty()) {
            continue; // takes no space, but keeps its position so later siblings keep their identity
        }
        // A group's children are spliced in place under the group's own index: a group at position
        // 2 gives "/2/0" and "/2/1".
        if (auto group = std::get_if<GroupNode>(&child.node()->kind)) {
            flatten(group->children, childPath, out);
            continue;
        }
        out.emplace_back(child, childPath);
    }
}

void Resolver::resolveChildren(RenderNode& parent, const std::vector<View>& children,
                               const std::string& path) {
    std::vector<std::pair<View, std::string>> flat;
    flatten(children, path, flat);
    for (auto& [child, childPath] : flat) {
        // The parent's path is passed on as the container, so an id on a child becomes parent path
        // plus "/#key".
        parent.children.push_back(resolve(child, parent.env, childPath, path));
    }
}

std::unique_ptr<RenderNode> Resolver::resolve(const View& view, std::shared_ptr<const Environment> env,
                                              const std::string& path, const std::string& container) {
    auto out = std::make_unique<RenderNode>();
    out->env = env;
    out->path = path;
    // A view without a node resolves as an empty view, keeping its path.
    if (!view.node()) {
        out->node = View().node();
        return out;
    }
    out->node = view.node();
    const Node& node = *view.node();
    const View& child = node.child;

    // Modifiers wrap their single child at the same path and container, so adding one does not
    // change the identity beneath it.
    auto wrap = [&]() -> std::unique_ptr<RenderNode> {
        out->children.push_back(resolve(child, env, path, container));
        return std::move(out);
    };
    auto withEnv = [&](Environment e) { return std::make_shared<const Environment>(std::move(e)); };

    return std::visit(
        [&](const auto& k) -> std::unique_ptr<RenderNode> {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, StackNode> || std::is_same_v<K, ZStackNode> ||
                          std::is_same_v<K, GroupNode> || std::is_same_v<K, GridNode>) {
                resolveChildren(*out, k.children, path);
                return std::move(out);
            } else if constexpr (std::is_same_v<K, ScrollNode>) {
                // The scroll position lives in a state slot. The time since it last moved decides
                // how visible the scroller is.
                out->scroll = table_.slot(path + "#scroll", [] { return std::any(ScrollPosition()); });
                const double since = table_.now - std::any_cast<ScrollPosition>(&out->scroll->value)->movedAt;
                out->scrollerOpacity = scrollerOpacity(since);
                if (out->scrollerOpacity > 0) {
                    table_.animating = true; // frames until the scroller has faded
                }
                // Scroll content is its own container, so ids inside it resolve under "/content".
                out->children.push_back(resolve(k.content, env, path + "/content", path + "/content"));
                return std::move(out);
            } else if constexpr (std::is_same_v<K, StatefulNode>) {
                PathBackend backend(table_, path, env->isTestRun);
                Scope scope(backend, *env);
                const View body = k.body(scope);
                // What the body shows moves along the animation its own state changed under.
                if (auto changed = backend.stateAnimation()) {
                    Environment e = *env;
                    e.animation = changed;
                    return resolve(body, withEnv(std::move(e)), path + "/b", container);
                }
                return resolve(body, env, path + "/b", container);
            } else if constexpr (std::is_same_v<K, ButtonNode>) {
                const ButtonStyle* style = env->buttonStyle.get();
                static const BorderedButtonStyle automatic;
                if (!style) {
                    style = &automatic;
                }
                // A button looks pressed only when it is enabled and is the one held down.
                const bool pressed = env->isEnabled && table_.pressedPath == path;
                // The label keeps the surrounding button style out of any nested button.
                View body = style->makeBody({k.label, pressed});
                // The button is the container for its body, so ids inside the label stay under the
                // button.
                out->children.push_back(resolve(body, env, path + "/s", path));
                return std::move(out);
            } else if constexpr (std::is_same_v<K, EnvironmentNode>) {
                Environment e = *env;
                k.change(e);
                return resolve(child, withEnv(std::move(e)), path, container);
            } else if constexpr (std::is_same_v<K, AnimationNode>) {
                // The animation goes into the environment only in the frame where the watched
                // value changed; in other frames the child resolves unchanged.
                if (table_.valueChanged(path + "@animation", k.value)) {
                    Environment e = *env;
                    e.animation = k.animation;
                    return resolve(child, withEnv(std::move(e)), path, container);
                }
                return resolve(child, env, path, container);
            } else if constexpr (std::is_same_v<K, IdNode>) {
                // An id replaces the position-based path with one under the container: container
                // "/0" with key "3" gives "/0/#3". The identity then follows the key rather than
                // the position.
                return resolve(child, env, container + "/#" + k.key, container);
            } else if constexpr (std::is_same_v<K, LifecycleNode>) {
                // The counter keeps several lifecycle modifiers on one path apart, as "@life0",
                // "@life1" and so on.
                const std::string key = path + "@life" + std::to_string(lifecycleCount_[path]++);
                // The appear action is queued only on the first sighting; later frames only
                // refresh the sighting.
                if (table_.sighted(key, k.disappear) && k.appear) {
                    appeared_.push_back(k.appear);
                }
                return resolve(child, env, path, container);
            } else if constexpr (std::is_same_v<K, ScaleNode>) {
                // Under reduce motion scale effects are dropped.
                if (env->reduceMotion) {
                    return resolve(child, env, path, container);
                }
                return wrap();
            } else if constexpr (std::is_same_v<K, LayerNode>) {
                out->children.push_back(resolve(child, env, path, container));
                // Overlays and backgrounds are containers of their own, under "/overlay" or
                // "/background".
                const std::string layerPath = path + (k.overlay ? "/overlay" : "/background");
                out->children.push_back(resolve(k.layer, env, layerPath, layerPath));
                return std::move(out);
            } else if constexpr (std::is_same_v<K, MaskNode>) {
                out->children.push_back(resolve(child, env, path, container));
                out->children.push_back(resolve(k.mask, env, path + "/mask", path + "/mask"));
                return std::move(out);
            } else if constexpr (std::is_same_v<K, FloatingNode>) {
                out->children.push_back(resolve(child, env, path, container));
                out->children.push_back(resolve(k.layer, env, path + "/floating", path + "/floating"));
                return std::move(out);
            } else if constexpr (std::is_same_v<K, EmptyNode> || std::is_same_v<K, TextNode> ||
                                 std::is_same_v<K, SymbolNode> || std::is_same_v<K, ShapeNode> ||
                                 std::is_same_v<K, ImageNode> || std::is_same_v<K, SpacerNode> ||
                                 std::is_same_v<K, GeometryNode>) {
                // Leaf kinds resolve to a node with no children.
                return std::move(out);
            } else {
                return wrap();
            }
        },
        node.kind);
}

} // namespace platform::ui
