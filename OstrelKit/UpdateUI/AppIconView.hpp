#pragma once

#include "Platform/UI/View.hpp"

namespace ostrel {

// The application's icon in a `size` × `size` square with a soft drop shadow. The app's bundle
// carries no icon of its own, so this is the system's generic application icon, as a Mac shows
// for such an app.
platform::ui::View AppIconView(double size);

} // namespace ostrel
