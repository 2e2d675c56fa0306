#pragma once

// What corvelane-host's commands share: reading their arguments and turning their errors into the
// exit status.

#include "Platform/Host/Host.hpp"

#include <charconv>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform::host {

// A mistake in the arguments: reported with the usage, status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A pid, window, display or shortcut that does not exist, or a request that failed: status 1.
struct NotFound : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A whole, locale-free number; floating-point ones must be finite.
template <class T>
T number(const std::string& text, const char* what) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        throw UsageError(std::string(what) + ": not a number: \"" + text + "\"");
    }
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) {
            throw UsageError(std::string(what) + ": not a finite number: \"" + text + "\"");
        }
    }
    return value;
}

bool onOff(const std::string& text, const std::string& what);
// Between min and max arguments, the command's name included.
void expectCount(const std::vector<std::string>& arguments, std::size_t min, std::size_t max);
// Every argument well-formed UTF-8.
void expectUtf8(const std::vector<std::string>& arguments);

// Runs a command and gives its exit status: 0 done, 1 not found or failed, 2 bad arguments (with
// `usage`), 1 too when the state it changed could not be saved. `command` returns the host it
// opened, if any, kept open until its save has been looked at.
int runReportingErrors(std::ostream& err, std::string_view usage,
                       const std::function<std::shared_ptr<Host>()>& command);

} // namespace platform::host
