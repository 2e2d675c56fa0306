#pragma once

#include <stdexcept>
#include <string>

namespace ostrel {

// The updater's error: `message` is the sentence shown to the user.
class UpdateError : public std::runtime_error {
public:
    explicit UpdateError(std::string message) : std::runtime_error(message), message(std::move(message)) {}
    std::string message;
};

namespace UpdateMessages {
inline constexpr const char* checkFailed =
    "Couldn\u2019t check for updates. Check your internet connection and try again.";
// A feed over the size the updater reads: the connection worked, so it is not blamed.
inline constexpr const char* feedTooLarge =
    "Couldn\u2019t check for updates because the update feed is too large.";
inline constexpr const char* fileNotDownloaded = "The update file couldn\u2019t be downloaded.";
inline constexpr const char* tooLarge = "The download was larger than expected.";
inline constexpr const char* incomplete = "The download was incomplete.";
inline constexpr const char* badSignature =
    "The update\u2019s signature didn\u2019t match, so it wasn\u2019t installed.";
inline constexpr const char* noApp = "The update didn\u2019t contain an app.";
inline constexpr const char* wrongApp = "The downloaded update didn\u2019t match this app.";
inline constexpr const char* damagedSeal = "The downloaded app\u2019s code signature is damaged.";
inline constexpr const char* unpackFailed = "The update couldn\u2019t be unpacked.";
// Followed by the description of the underlying error.
inline constexpr const char* otherPrefix = "The update couldn\u2019t be downloaded. ";
} // namespace UpdateMessages

} // namespace ostrel
