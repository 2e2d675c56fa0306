#include "Platform/Runtime/IpcMessage.hpp"

#include "Platform/Runtime/Utf8.hpp"

#include <algorithm>

namespace platform::runtime {

namespace {

bool hasControlCharacters(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

} // namespace

std::optional<IpcMessage> parseIpcLine(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    if (line.size() > ipcLineLimit || !isValidUtf8(line) || hasControlCharacters(line)) {
        return std::nullopt;
    }
    if (line == "cue") {
        return IpcMessage::cue(std::nullopt);
    }
    if (line.rfind("cue ", 0) == 0) {
        const std::string_view word = line.substr(4);
        if (word.empty()) {
            return std::nullopt;
        }
        return IpcMessage::cue(std::string(word));
    }
    if (line.rfind("url ", 0) == 0) {
        const std::string_view url = line.substr(4);
        if (url.empty() || url.find(' ') != std::string_view::npos) {
            return std::nullopt;
        }
        return IpcMessage::url(std::string(url));
    }
    return std::nullopt;
}

std::optional<std::string> formatIpcLine(const IpcMessage& message) {
    std::string line;
    if (const auto* url = std::get_if<IpcMessage::Url>(&message.value())) {
        line = "url " + url->url;
    } else {
        const auto& cue = std::get<IpcMessage::Cue>(message.value());
        line = cue.word ? "cue " + *cue.word : "cue";
    }
    const auto back = parseIpcLine(line);
    if (!back || !(*back == message)) {
        return std::nullopt;
    }
    return line + "\n";
}

std::vector<std::string> IpcLineReader::feed(std::string_view bytes) {
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        const auto newline = bytes.find('\n');
        const std::string_view chunk = bytes.substr(0, newline);
        if (!discarding_) {
            if (pending_.size() + chunk.size() > ipcLineLimit + 1) { // +1 for a CR before the newline
                discarding_ = true;
                pending_.clear();
            } else {
                pending_.append(chunk);
            }
        }
        if (newline == std::string_view::npos) {
            break;
        }
        if (!discarding_) {
            lines.push_back(std::move(pending_));
        }
        pending_.clear();
        discarding_ = false;
        bytes.remove_prefix(newline + 1);
    }
    return lines;
}

std::optional<std::string> IpcLineReader::finish() {
    std::optional<std::string> last;
    if (!discarding_ && !pending_.empty()) {
        last = std::move(pending_);
    }
    pending_.clear();
    discarding_ = false;
    return last;
}

} // namespace platform::runtime
