#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform::runtime {

// The top-level dictionary of an Info.plist. Only text values are kept as values; a key
// whose value is anything else is present but reads as absent. A damaged file reads as empty.
class InfoPlist {
public:
    InfoPlist() = default;

    static InfoPlist parse(std::string_view xml);
    static InfoPlist load(const std::filesystem::path& path);

    std::optional<std::string> string(std::string_view key) const;
    bool contains(std::string_view key) const;

private:
    std::map<std::string, std::optional<std::string>, std::less<>> values_;
};

} // namespace platform::runtime
