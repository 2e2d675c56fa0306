#pragma once

#include <string>

namespace platform::media {

// libav* reports every damaged input on standard error; the app reports failures itself.
void quietLibavLogging();

// The text for a negative libav* error code.
std::string libavErrorText(int code);

} // namespace platform::media
