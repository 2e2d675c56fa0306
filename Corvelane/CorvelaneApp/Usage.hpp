#pragma once

#include <string>
#include <vector>

namespace corvelane::Usage {

// What the command line says when the app does not understand its arguments: one sentence naming
// the first argument it does not understand, then the forms it takes. `arguments` is not empty.
std::string text(const std::vector<std::string>& arguments);

} // namespace corvelane::Usage
