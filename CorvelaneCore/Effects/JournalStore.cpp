#include "CorvelaneCore/Effects/JournalStore.hpp"

#include "CorvelaneCore/Effects/Vocabulary.hpp"

namespace corvelane {

std::optional<std::string> JournalStore::encode(const std::vector<JournalEntry>& entries) {
    nlohmann::json file = nlohmann::json::object();
    jsoncodec::put(file, "version", 1);
    jsoncodec::put(file, "entries", entries);
    return jsoncodec::dumpStrict(file, 2);
}

std::optional<std::vector<JournalEntry>> JournalStore::decode(std::string_view text) {
    try {
        const auto file = jsoncodec::parse<nlohmann::json>(text);
        if (!file) {
            return std::nullopt;
        }
        // The version must be there and be an integer; its value does not matter.
        jsoncodec::required<std::int64_t>(*file, "version");
        return jsoncodec::required<std::vector<JournalEntry>>(*file, "entries");
    } catch (...) {
        // A DecodeError, or anything the JSON library throws: the whole file is unreadable.
        return std::nullopt;
    }
}

std::vector<JournalEntry> JournalStore::load() const noexcept {
    try {
        if (!url_) {
            return memory_;
        }
        const auto text = readWholeFile(*url_);
        if (!text) {
            return {};
        }
        auto entries = decode(*text);
        return entries ? std::move(*entries) : std::vector<JournalEntry>{};
    } catch (...) {
        return {};
    }
}

void JournalStore::save(const std::vector<JournalEntry>& entries, Durability durability) noexcept {
    if (frozen_) {
        return;
    }
    ++saves_;
    try {
        write(entries, durability);
        if (onSave) {
            onSave(durability);
        }
    } catch (...) {
        // Saving never fails towards the Director; the next save writes the whole list again.
    }
}

void JournalStore::write(const std::vector<JournalEntry>& entries, Durability durability) {
    if (!url_) {
        memory_ = entries;
        return;
    }
    if (entries.empty()) {
        std::error_code ignored;
        std::filesystem::remove(*url_, ignored);
        return;
    }
    saveEncoded(*url_, encode(entries), durability);
}

bool JournalStore::existsOnDisk() const noexcept {
    if (!url_) {
        return !memory_.empty();
    }
    std::error_code ignored;
    return std::filesystem::exists(*url_, ignored);
}

} // namespace corvelane
