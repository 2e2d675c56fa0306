/*
 * A plain-styled minus-circle button that runs `remove`, labelled only for accessibility because
 * it shows no text.
 */
#include "Corvelane/Settings/RemoveButton.hpp"

#include "Corvelane/DesignKit/Theme.hpp"
#include "Platform/UI/Button.hpp"

namespace corvelane {

using namespace platform::ui;

View RemoveButton(std::string accessibilityLabel, std::function<void()> remove) {
    return Button(std::move(remove), Symbol("minus.circle").foregroundStyle(Theme::ink3))
        .buttonStyle(PlainButtonStyle())
        .accessibilityLabel(std::move(accessibilityLabel));
}

} // namespace corvelane
