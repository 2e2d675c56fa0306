/*
 * Small libav helpers shared by the media code: log silencing done once per process, and readable
 * text for an error code.
 */
#include "Platform/Media/LibavSupport.hpp"

#include <mutex>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace platform::media {

void quietLibavLogging() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

std::string libavErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    // A code that av_strerror cannot describe still yields text, such as "error -1234".
    if (av_strerror(code, text, sizeof text) < 0) {
        return "error " + std::to_string(code);
    }
    return text;
}

} // namespace platform::media
