#include "Corvelane/Dropdown/PopoverView.hpp"

#include "Corvelane/DesignKit/Theme.hpp"
#include "Corvelane/Dropdown/AllSwitchesView.hpp"
#include "Corvelane/Dropdown/HomeView.hpp"
#include "Platform/UI/State.hpp"

namespace corvelane {

using namespace platform::ui;

PopoverView::operator View() const {
    const bool switches = store->route() == PopoverRoute::switches;
    const View page = StatefulView([store = store, switches](Scope& scope) {
        // A page change rides on the animation of the control that asked for it: the new page fades
        // in (0 home … 1 all switches); the store's reset to home on opening jumps.
        const double turned = scope.animate("route", switches ? 1.0 : 0.0);
        const double shown = switches ? turned : 1 - turned;
        const View content =
            switches ? View(AllSwitchesView{store}).id("switches") : View(HomeView{store}).id("home");
        return shown < 1 ? content.opacity(shown) : content;
    });
    return VStack({HorizontalAlignment::center, 0}, {page})
        .frame(Theme::popoverWidth, std::nullopt)
        .background(View(Theme::canvas));
}

} // namespace corvelane
