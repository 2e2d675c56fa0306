#include "Corvelane/Dropdown/DropdownPage.hpp"

#include "Corvelane/DesignKit/Theme.hpp"

namespace corvelane {

using namespace platform::ui;

View dropdownPage(View top, std::vector<View> middle, View bottom) {
    constexpr double m = Theme::Space::m;
    // The scroll view clips to its bounds, so it spans the page's width and holds the spacing
    // around the middle: glows and shadows there draw as they would without it.
    return VStack({HorizontalAlignment::leading, 0},
                  {
                      top.padding(Edges::top | Edges::horizontal, m),
                      ScrollView(Axis::vertical,
                                 VStack({HorizontalAlignment::leading, m}, std::move(middle)).padding(m)),
                      bottom.padding(Edges::bottom | Edges::horizontal, m),
                  });
}

} // namespace corvelane
