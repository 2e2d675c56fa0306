/*
 * Performs one blocking HTTP GET with libcurl and streams the body of a 200 response to the
 * caller's sink. httpGet builds an easy handle and header list, sets scheme, redirect, timeout and
 * size limits, and points the write callback at a Transfer record on its own stack. onBody updates
 * that record as data arrives. After curl_easy_perform returns, httpGet checks the record's flags
 * and the libcurl code in a fixed order to choose the result kind. Global libcurl setup runs once
 * per process under call_once.
 */
#include "Platform/Net/HttpClient.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace platform::net {

namespace {

struct EasyFree {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// State shared by httpGet and onBody for a single request; curl and sink are borrowed pointers
// that outlive curl_easy_perform.
struct Transfer {
    CURL* curl = nullptr;
    const BodySink* sink = nullptr;
    bool checkedStatus = false;
    bool discard = false;
    bool stoppedBySink = false;
    std::uint64_t maxBody = 0;
    std::uint64_t received = 0;
    bool tooLarge = false;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* context) {
    auto& transfer = *static_cast<Transfer*>(context);
    const std::size_t bytes = size * count;
    // The status is read once, at the first body chunk; later chunks reuse that decision.
    if (!transfer.checkedStatus) {
        transfer.checkedStatus = true;
        long status = 0;
        curl_easy_getinfo(transfer.curl, CURLINFO_RESPONSE_CODE, &status);
        transfer.discard = status != 200;
    }
    if (transfer.discard) {
        // Nobody reads the body of another status; stop it instead of draining it.
        return 0;
    }
    // Written as a subtraction so it cannot overflow, since received never exceeds maxBody: with a
    // cap of 100, 90 received and a 20-byte chunk, 20 > 10 marks tooLarge. Returning less than the
    // chunk size makes libcurl abort the transfer.
    if (transfer.maxBody > 0 && bytes > transfer.maxBody - transfer.received) {
        transfer.tooLarge = true;
        return 0;
    }
    transfer.received += bytes;
    if (!(*transfer.sink)(reinterpret_cast<const std::uint8_t*>(data), bytes)) {
        transfer.stoppedBySink = true;
        return 0;
    }
    return bytes;
}

// Limits as libcurl takes them: NaN and non-positive values give 0 (no limit); huge ones are
// clamped to a year's worth.
long whole(double value, double scale) {
    // whole(2.5, 1000) is 2500 ms, and whole(0.3, 1) is 1 second because of ceil. NaN fails the
    // comparison and gives 0.
    return value > 0 ? static_cast<long>(std::ceil(std::min(value, 3.2e7) * scale)) : 0;
}

std::string describe(CURLcode code) {
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return "The request timed out.";
    case CURLE_COULDNT_RESOLVE_HOST:
        return "A server with the specified hostname could not be found.";
    case CURLE_COULDNT_CONNECT:
        return "Could not connect to the server.";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
        return "A secure connection to the server could not be made.";
    case CURLE_TOO_MANY_REDIRECTS:
        return "There were too many redirects.";
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return "The network connection was lost.";
    default:
        return std::string(curl_easy_strerror(code)) + ".";
    }
}

} // namespace

std::string_view redirectSchemes(std::string_view url) {
    constexpr std::string_view secure = "https:";
    const bool isSecure = url.size() >= secure.size() &&
                          std::equal(secure.begin(), secure.end(), url.begin(), [](char a, char b) {
                              return a == std::tolower(static_cast<unsigned char>(b));
                          });
    return isSecure ? "https" : "http,https";
}

HttpResult httpGet(const HttpRequest& request, const BodySink& sink) {
    static std::once_flag initialised;
    // call_once runs the global setup a single time even when several threads enter together.
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    std::unique_ptr<CURL, EasyFree> curl(curl_easy_init());
    if (!curl) {
        return {HttpResult::Kind::failed, 0, "The network client could not start."};
    }
    Transfer transfer{curl.get(), &sink};
    transfer.maxBody = request.maxBodyBytes;
    std::unique_ptr<curl_slist, ListFree> headers;
    for (const auto& [name, value] : request.headers) {
        const std::string line = name + ": " + value;
        // On failure the old list is still owned by headers and freed on return. On success the
        // returned head takes ownership through release then reset, so the list is never freed
        // while in use.
        curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
        if (grown == nullptr) {
            return {HttpResult::Kind::failed, 0, "The request could not be built."};
        }
        headers.release();
        headers.reset(grown);
    }

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    // Any other scheme in the first URL ends as CURLE_UNSUPPORTED_PROTOCOL, reported below as
    // refusedScheme.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, std::string(redirectSchemes(request.url)).c_str());
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    // Worker threads must not receive SIGALRM from the resolver.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, whole(request.limits.connectTimeout, 1000));
    // The speed floor is at least 1 byte per second, so the stall check stays active even when
    // minimumSpeed is 0.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, std::max(1L, whole(request.limits.minimumSpeed, 1)));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, whole(request.limits.stallTimeout, 1));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, whole(request.limits.totalTimeout, 1000));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    // A cap above INT64_MAX cannot fit curl_off_t; onBody alone enforces it then.
    if (request.maxBodyBytes > 0 && request.maxBodyBytes <= static_cast<std::uint64_t>(INT64_MAX)) {
        // An announced length over the cap is refused before any of the body is read.
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
    }
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);

    const CURLcode code = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // The order matters. A body stopped because its status was not 200, or an over-long announced
    // length on such a status, is still an ordinary response with that status. Only after that do
    // size and sink stops count.
    if (transfer.discard || (code == CURLE_FILESIZE_EXCEEDED && status != 200)) {
        return {HttpResult::Kind::response, status, {}};
    }
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        return {HttpResult::Kind::tooLarge, status, {}};
    }
    if (transfer.stoppedBySink) {
        return {HttpResult::Kind::stopped, status, {}};
    }
    if (code == CURLE_UNSUPPORTED_PROTOCOL) {
        return {HttpResult::Kind::refusedScheme, 0, "The address is not a web address."};
    }
    // The remaining libcurl errors become readable text; status is 0 when no response arrived.
    if (code != CURLE_OK) {
        return {HttpResult::Kind::failed, status, describe(code)};
    }
    return {HttpResult::Kind::response, status, {}};
}

} // namespace platform::net
