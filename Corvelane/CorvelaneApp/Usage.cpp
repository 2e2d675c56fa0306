#include "Corvelane/CorvelaneApp/Usage.hpp"

#include "Corvelane/CorvelaneApp/CueClient.hpp"
#include "Foundation/Assert.hpp"

#include <algorithm>
#include <cstddef>

namespace corvelane::Usage {

namespace {

// A link or `--cue` with its word is understood alone: what follows is the first not understood.
std::size_t firstNotUnderstood(const std::vector<std::string>& arguments) {
    if (arguments[0] == "--cue") {
        return arguments.size() > 2 ? 2 : 0;
    }
    return arguments.size() > 1 && CueClient::request({arguments[0]}) ? 1 : 0;
}

// Shown as typed, but for control characters, which a terminal would act on.
std::string printable(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; },
        '?');
    return text;
}

} // namespace

std::string text(const std::vector<std::string>& arguments) {
    BASE_ASSERT(!arguments.empty(), "only arguments can be misunderstood");
    return "Corvelane does not understand \u201c" + printable(arguments[firstNotUnderstood(arguments)]) +
           "\u201d.\n"
           "Usage: Corvelane [corvelane://<word>…]\n"
           "       Corvelane --cue [start|stop|extend|toggle]\n";
}

} // namespace corvelane::Usage
