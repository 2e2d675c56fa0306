#include "Platform/Net/Base64.hpp"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Whatever decodes has exactly one spelling: encoding it gives the input back.
    if (const auto bytes = platform::net::decodeBase64Strict(text)) {
        if (platform::net::encodeBase64(*bytes) != text) {
            std::abort();
        }
    }
    return 0;
}
