#include "CorvelaneCore/Effects/JournalStore.hpp"

#include "CorvelaneCore/Effects/Vocabulary.hpp"

namespace corvelane {

std::optional<std::string> JournalStore::encode(const std::vector<JournalEntry>& entries) {
    nlohmann::json file = nlohmann::json::object();
    jsoncodec::put(file, "version", 1);
    jsoncodec::put(file, "entries", entries);
    return jsoncodec::dumpStrict(file, 2);
}

JournalStore::Decoded JournalStore::decode(std::string_view text) {
    Decoded decoded;
    try {
        const auto file = jsoncodec::parse<nlohmann::json>(text);
        if (!file || !file->is_object()) {
            return {{}, false};
        }
        // The version must be there and be an integer; its value does not matter.
        const auto version = file->find("version");
        decoded.whole = version != file->end() && version->is_number_integer();
        const auto entries = file->find("entries");
        if (entries == file->end() || !entries->is_array()) {
            decoded.whole = false;
            return decoded;
        }
        for (const auto& element : *entries) {
            if (!element.is_object()) {
                decoded.whole = false; // told apart without an exception: a file may hold millions
                continue;
            }
            try {
                decoded.entries.push_back(jsoncodec::decode<JournalEntry>(element));
            } catch (...) {
                decoded.whole = false;
            }
        }
    } catch (...) {
        // Anything the JSON library throws: what decoded so far stands.
        decoded.whole = false;
    }
    return decoded;
}

std::vector<JournalEntry> JournalStore::load() const noexcept {
    try {
        if (!url_) {
            return memory_;
        }
        const auto text = readWholeFile(*url_);
        return text ? decode(*text).entries : std::vector<JournalEntry>{};
    } catch (...) {
        return {};
    }
}

JournalStore::Opened JournalStore::open(std::string_view stamp) noexcept {
    try {
        if (!url_) {
            return {memory_, std::nullopt};
        }
        Opened opened;
        const auto text = readWholeFile(*url_);
        if (text) {
            auto decoded = decode(*text);
            opened.entries = std::move(decoded.entries);
            if (decoded.whole) {
                return opened;
            }
        } else {
            // Missing is the empty journal; a file that is there but cannot be read is damaged.
            std::error_code ignored;
            if (!std::filesystem::is_regular_file(*url_, ignored)) {
                return opened;
            }
        }
        damagedStamp_ = std::string(stamp);
        opened.damage = Damage{};
        if (const auto copy = keepDamagedAside(); copy && !copy->empty()) {
            opened.damage->keptAs = copy->filename().string();
        }
        return opened;
    } catch (...) {
        return {};
    }
}

std::optional<std::filesystem::path> JournalStore::keepDamagedAside() {
    if (!damagedStamp_) {
        return std::filesystem::path();
    }
    auto copy = base::keepAside(*url_, *damagedStamp_);
    if (copy) {
        damagedStamp_.reset();
    }
    return copy;
}

bool JournalStore::save(const std::vector<JournalEntry>& entries, Durability durability) noexcept {
    if (frozen_) {
        return true;
    }
    ++saves_;
    try {
        if (!write(entries, durability)) {
            return false;
        }
        if (onSave) {
            onSave(durability);
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool JournalStore::write(const std::vector<JournalEntry>& entries, Durability durability) {
    if (!url_) {
        memory_ = entries;
        return true;
    }
    if (!keepDamagedAside()) {
        return false;
    }
    if (entries.empty()) {
        std::error_code error;
        std::filesystem::remove(*url_, error);
        return !error;
    }
    return saveEncoded(*url_, encode(entries), durability);
}

bool JournalStore::existsOnDisk() const noexcept {
    if (!url_) {
        return !memory_.empty();
    }
    std::error_code ignored;
    return std::filesystem::exists(*url_, ignored);
}

} // namespace corvelane
