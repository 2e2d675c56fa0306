#pragma once

#include "Platform/UI/Environment.hpp"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

namespace platform::ui {

// One cell of the side table that keeps per-view state across rebuilds.
struct StateSlot {
    std::any value;
    std::function<void()> changed; // tells the host to rebuild
    // The animation the last change ran under (withAnimation's), until a frame has shown that
    // change; `order` says which of several changes came last.
    std::optional<Animation> animation;
    std::uint64_t order = 0;

    // Records a change of `value` made just now and asks for a rebuild.
    void didChange();
};

// A handle on one per-view state value. Copies share the cell; a set asks for a rebuild.
template <class T>
class State {
public:
    explicit State(std::shared_ptr<StateSlot> slot) : slot_(std::move(slot)) {}
    const T& get() const { return *std::any_cast<T>(&slot_->value); }
    operator const T&() const { return get(); }
    void set(T value) const {
        if constexpr (requires(const T& a, const T& b) { a == b; }) {
            if (get() == value) {
                return;
            }
        }
        slot_->value = std::move(value);
        slot_->didChange();
    }

private:
    std::shared_ptr<StateSlot> slot_;
};

// A two-way connection to a value owned elsewhere: one set is one write.
template <class T>
struct Binding {
    std::function<T()> get;
    std::function<void(T)> set;
};

// What a StatefulView's body sees: its identity's state, the environment and animated values.
class Scope {
public:
    class Backend {
    public:
        virtual ~Backend() = default;
        virtual std::shared_ptr<StateSlot> slot(const std::string& key,
                                                const std::function<std::any()>& make) = 0;
        virtual std::vector<double> animate(const std::string& key, const std::vector<double>& target,
                                            std::optional<Animation> animation) = 0;
        // The animation of the latest change, not shown yet, of the state this body has read so far.
        virtual std::optional<Animation> stateAnimation() const { return std::nullopt; }
        // Whether the keyboard focus is inside this body.
        virtual bool focused() const { return false; }
    };

    Scope(Backend& backend, const Environment& env) : backend_(backend), env_(env) {}

    template <class T>
    State<T> state(const std::string& key, T initial) {
        auto slot = backend_.slot(key, [&] { return std::any(initial); });
        if (slot->value.type() != typeid(T)) {
            slot->value = std::move(initial); // the same key used with another type starts afresh
        }
        return State<T>(std::move(slot));
    }

    const Environment& environment() const { return env_; }
    // Whether a focusable view of this body holds the keyboard focus.
    bool isFocused() const { return backend_.focused(); }
    // Whether that focus shows (a ring, a caret): only while the window takes the keys.
    bool showsFocus() const { return isFocused() && env_.appearsActive; }

    // The value shown now for `target`. When the target changes, the value moves to it along the
    // animation in force (the given one, else that of a change of this body's state made inside
    // withAnimation, else the one the environment carries); without one it jumps. A retarget starts
    // from the value shown at that moment.
    double animate(const std::string& key, double target);
    double animate(const std::string& key, double target, std::optional<Animation> animation);
    Color animate(const std::string& key, const Color& target);
    Color animate(const std::string& key, const Color& target, std::optional<Animation> animation);

private:
    std::optional<Animation> animationInForce() const;

    Backend& backend_;
    const Environment& env_;
};

// Runs `body` (an action's state changes) so that the changes it causes animate along `animation`:
// a view's own state changed here animates that view and what it contains, whatever other changes
// the same frame shows; data a host is told of here (ViewHost::invalidate) animates every view.
// Under reduce motion callers pass the fade themselves, as the views decide that.
void withAnimation(std::optional<Animation> animation, const std::function<void()>& body);
// The animation of the innermost withAnimation running now, if any.
std::optional<Animation> currentTransactionAnimation();

} // namespace platform::ui
