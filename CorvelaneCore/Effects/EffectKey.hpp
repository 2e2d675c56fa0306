#pragma once

#include "CorvelaneCore/Effects/AppInfo.hpp"
#include "CorvelaneCore/Effects/EffectKind.hpp"

#include <compare>
#include <cstddef>
#include <functional>
#include <string>

namespace corvelane {

// Names one reversible change: which effect, on which target (empty for the whole Mac).
struct EffectKey {
    EffectKind kind = EffectKind::dockAutohide;
    std::string target;

    EffectKey() = default;
    explicit EffectKey(EffectKind kind) : kind(kind) {}
    EffectKey(EffectKind kind, std::string target) : kind(kind), target(std::move(target)) {}

    // The key that hides one running app.
    static EffectKey app(const AppInfo& app);

    // "micMute[X]", or the bare raw value when the target is empty.
    std::string description() const;
    // The text for people that every record copies when it is made.
    std::string title() const;

    friend bool operator==(const EffectKey&, const EffectKey&) = default;
    friend auto operator<=>(const EffectKey&, const EffectKey&) = default;
};

template <class J>
void to_json(J& j, const EffectKey& key) {
    j = J::object();
    jsoncodec::put(j, "kind", key.kind);
    jsoncodec::put(j, "target", key.target);
}

template <class J>
void from_json(const J& j, EffectKey& key) {
    key.kind = jsoncodec::required<EffectKind>(j, "kind");
    key.target = jsoncodec::required<std::string>(j, "target");
}

} // namespace corvelane

template <>
struct std::hash<corvelane::EffectKey> {
    std::size_t operator()(const corvelane::EffectKey& key) const noexcept {
        return std::hash<std::string>{}(key.target) * 31 + static_cast<std::size_t>(key.kind);
    }
};
