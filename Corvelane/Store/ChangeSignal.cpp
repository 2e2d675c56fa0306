#include "Corvelane/Store/ChangeSignal.hpp"

#include <algorithm>

namespace corvelane {

struct ChangeSignal::Subscription::Slot {
    std::function<void()> observer;
    bool live = true;
};

struct ChangeSignal::Subscription::State {
    std::vector<std::shared_ptr<Slot>> slots;
    int firing = 0; // nesting depth: slots are only removed outside every firing

    void compact() {
        std::erase_if(slots, [](const auto& slot) { return !slot->live; });
    }
};

ChangeSignal::Subscription& ChangeSignal::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        reset();
        state_ = std::move(other.state_);
        slot_ = std::move(other.slot_);
    }
    return *this;
}

void ChangeSignal::Subscription::reset() {
    if (const auto slot = slot_.lock()) {
        // An observer may end its own subscription while it runs: it is only marked here.
        slot->live = false;
        if (const auto state = state_.lock(); state && state->firing == 0) {
            state->compact();
        }
    }
    state_.reset();
    slot_.reset();
}

bool ChangeSignal::Subscription::active() const {
    const auto slot = slot_.lock();
    return slot && slot->live && !state_.expired();
}

ChangeSignal::ChangeSignal() : state_(std::make_shared<Subscription::State>()) {}

ChangeSignal::Subscription ChangeSignal::subscribe(std::function<void()> observer) {
    auto slot = std::make_shared<Subscription::Slot>();
    slot->observer = std::move(observer);
    state_->slots.push_back(slot);
    return Subscription(state_, slot);
}

void ChangeSignal::fire() {
    // Held for the whole firing: an observer may drop the last owner of the signal.
    const auto state = state_;
    struct Depth {
        Subscription::State& state;
        explicit Depth(Subscription::State& state) : state(state) { ++state.firing; }
        ~Depth() {
            if (--state.firing == 0) {
                state.compact();
            }
        }
    } depth(*state);
    // Slots are only appended while firing, so the first `count` stay where they are.
    const std::size_t count = state->slots.size();
    for (std::size_t i = 0; i < count; ++i) {
        const auto slot = state->slots[i];
        if (slot->live) {
            slot->observer();
        }
    }
}

std::size_t ChangeSignal::observerCount() const {
    return static_cast<std::size_t>(std::count_if(state_->slots.begin(), state_->slots.end(),
                                                  [](const auto& slot) { return slot->live; }));
}

} // namespace corvelane
