#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The call apps, browsers and recorders that detection recognises, by bundle id.
namespace corvelane::KnownApps {

inline constexpr std::string_view screencaptureUI = "com.apple.screencaptureui";
inline constexpr std::string_view tallowin = "app.ostrel.tallowin";
inline constexpr std::string_view corvelane = "app.ostrel.corvelane";

using NameTable = std::unordered_map<std::string, std::string>;

const NameTable& calls();
const NameTable& browsers();
const NameTable& recorders();
// The keys of calls() in plain byte order.
const std::vector<std::string>& sortedCallIDs();

// The display name from calls, then browsers, then recorders.
std::optional<std::string> name(const std::string& bundleID);

} // namespace corvelane::KnownApps
