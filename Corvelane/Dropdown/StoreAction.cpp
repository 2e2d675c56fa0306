/*
 * Wraps a store action in a closure that first locks a weak reference to the store, and skips the
 * action entirely when the store has already gone.
 */
#include "Corvelane/Dropdown/StoreAction.hpp"

namespace corvelane {

std::function<void()> onStore(const std::shared_ptr<StageStore>& store,
                              std::function<void(StageStore&)> act) {
    return [weak = std::weak_ptr<StageStore>(store), act = std::move(act)] {
        if (const auto store = weak.lock()) {
            act(*store);
        }
    };
}

} // namespace corvelane
