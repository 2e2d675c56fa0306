/*
 * Parses arbitrary bytes as an Info.plist and reads one string key; only crashes fail.
 */
#include "Platform/Runtime/InfoPlist.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto plist =
        platform::runtime::InfoPlist::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)plist.string("CFBundleIdentifier");
    return 0;
}
