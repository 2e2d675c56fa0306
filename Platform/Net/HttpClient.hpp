#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::net {

struct HttpLimits {
    double connectTimeout = 20; // seconds to establish the connection
    double stallTimeout = 30;   // seconds below `minimumSpeed` before giving up
    double totalTimeout = 0;    // seconds for the whole request; 0 = no limit
    double minimumSpeed = 1;    // bytes per second, averaged over `stallTimeout`
};

struct HttpRequest {
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    HttpLimits limits;
    // The most body bytes accepted; a longer body is refused as soon as it shows (0: no cap).
    std::uint64_t maxBodyBytes = 0;
};

struct HttpResult {
    enum class Kind {
        response,      // a complete HTTP response arrived (any status)
        stopped,       // the body sink asked to stop
        tooLarge,      // the body was longer than `maxBodyBytes`
        refusedScheme, // the address or a redirect left http/https
        failed,        // transport error; `error` describes it
    };
    Kind kind = Kind::failed;
    long status = 0;
    std::string error;
};

// Receives the body of a 200 response piece by piece; returning false stops the transfer.
using BodySink = std::function<bool(const std::uint8_t* data, std::size_t size)>;

// A GET over http or https only, following redirects only to those schemes (see
// redirectSchemes). Bodies of other statuses are not delivered. Blocks the calling thread; safe on
// any thread.
HttpResult httpGet(const HttpRequest& request, const BodySink& sink);

// The schemes a redirect from `url` may lead to, as a comma-separated list: "https" when `url` is
// https, so that a secure request never continues in the clear, else "http,https".
std::string_view redirectSchemes(std::string_view url);

} // namespace platform::net
