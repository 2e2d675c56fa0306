#pragma once

#include <functional>
#include <map>
#include <utility>

namespace base {

// Callbacks registered under a token and told in the order they were added. Each is told from a
// copy of the list, so an observer may add or remove observers, itself included, while being told.
template <typename... Args>
class ObserverList {
public:
    using Observer = std::function<void(const Args&...)>;

    int add(Observer observer) {
        const int token = next_++;
        observers_.emplace(token, std::move(observer));
        return token;
    }
    void remove(int token) { observers_.erase(token); }
    void tell(const Args&... args) const {
        const auto observers = observers_;
        for (const auto& [token, observer] : observers) {
            observer(args...);
        }
    }

private:
    std::map<int, Observer> observers_;
    int next_ = 1;
};

} // namespace base
