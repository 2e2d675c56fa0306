#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace corvelane {

// The store's one will-change announcement. Observers run synchronously, before the change they
// announce, and may call back into the store, subscribe or unsubscribe while it fires.
class ChangeSignal {
public:
    // Ends its observation when destroyed or reset; it may outlive the signal.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&&) noexcept = default;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { reset(); }

        void reset();
        bool active() const;

    private:
        friend class ChangeSignal;
        struct Slot;
        struct State;
        Subscription(std::weak_ptr<State> state, std::weak_ptr<Slot> slot)
            : state_(std::move(state)), slot_(std::move(slot)) {}

        std::weak_ptr<State> state_;
        std::weak_ptr<Slot> slot_;
    };

    ChangeSignal();
    ChangeSignal(const ChangeSignal&) = delete;
    ChangeSignal& operator=(const ChangeSignal&) = delete;

    // Observers added while the signal fires are first called at the next firing.
    [[nodiscard]] Subscription subscribe(std::function<void()> observer);
    void fire();
    std::size_t observerCount() const;

private:
    std::shared_ptr<Subscription::State> state_;
};

} // namespace corvelane
