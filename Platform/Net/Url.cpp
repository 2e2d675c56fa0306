/*
 * Parses and normalises an absolute address with libcurl's URL API. It refuses control characters
 * and spaces first. It then lets libcurl parse any scheme and reads back the scheme and the full
 * text in libcurl's normalised form.
 */
#include "Platform/Net/Url.hpp"

#include "Foundation/CHandle.hpp"

#include <curl/curl.h>
#include <memory>

namespace platform::net {

namespace {

// curl_url_get allocates the text; the CHandle frees it with curl_free after the copy is made.
std::optional<std::string> part(CURLU* url, CURLUPart which) {
    char* raw = nullptr;
    if (curl_url_get(url, which, &raw, 0) != CURLUE_OK) {
        return std::nullopt;
    }
    base::CHandle<char, curl_free> owned(raw);
    return std::string(raw);
}

} // namespace

std::optional<Url> Url::parse(std::string_view text) {
    for (const char c : text) {
        // Control characters and spaces never belong in an address we act on.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) {
            return std::nullopt;
        }
    }
    base::CHandle<CURLU, curl_url_cleanup> url(curl_url());
    if (!url || text.empty()) {
        return std::nullopt;
    }
    const std::string owned(text);
    // CURLU_NON_SUPPORT_SCHEME lets schemes libcurl cannot fetch parse as well; isWeb tells the
    // web ones apart.
    if (curl_url_set(url.get(), CURLUPART_URL, owned.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return std::nullopt;
    }
    auto scheme = part(url.get(), CURLUPART_SCHEME);
    auto full = part(url.get(), CURLUPART_URL);
    if (!scheme || !full) {
        return std::nullopt;
    }
    return Url{*full, *scheme};
}

} // namespace platform::net
