/*
 * Builds the key that hides one app from its encoded AppTarget, and turns keys into text.
 * description joins the kind's raw value with the target in brackets. title gives the name shown
 * to people.
 */
#include "CorvelaneCore/Effects/EffectKey.hpp"

#include "CorvelaneCore/Effects/AppTarget.hpp"

namespace corvelane {

EffectKey EffectKey::app(const AppInfo& app) {
    return EffectKey(EffectKind::appHidden, AppTarget(app).encoded());
}

std::string EffectKey::description() const {
    std::string text(rawValue(kind));
    if (!target.empty()) {
        text += "[" + target + "]";
    }
    return text;
}

std::string EffectKey::title() const {
    switch (kind) {
    case EffectKind::appHidden: {
        const auto parsed = AppTarget::parse(target);
        // A target that does not parse as an AppTarget is shown as it stands.
        return "Hide " + (parsed ? parsed->name : target);
    }
    case EffectKind::displayMode:
        return "Resolution · display " + target;
    default:
        return std::string(corvelane::title(kind));
    }
}

} // namespace corvelane
