#pragma once

#include "CorvelaneCore/Effects/JournalEntry.hpp"
#include "CorvelaneCore/Effects/Vocabulary.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvelane {

// Keeps the Director's journal in journal.json, or in memory when there is no file location.
// Nothing here reports an error: a missing or damaged file reads as the empty journal, and a
// failed write leaves the previous file for the next save to replace.
class JournalStore {
public:
    explicit JournalStore(std::optional<std::filesystem::path> url = std::nullopt) : url_(std::move(url)) {}
    // Shared by reference: a copy would be a second writer of the same file.
    JournalStore(const JournalStore&) = delete;
    JournalStore& operator=(const JournalStore&) = delete;

    // The stored entries; empty when the file is missing or any part of it cannot be decoded.
    std::vector<JournalEntry> load() const noexcept;
    // Replaces what is stored with the whole list. An empty list removes the file (never
    // waited for: a power loss may bring back a journal whose changes are all back, which
    // recovery finds so). Cost with a file: encoding, about 3 µs an entry, and the write, which
    // waits for two flushes to disk with `onDisk` and for none with `atomicOnly`.
    void save(const std::vector<JournalEntry>& entries, Durability durability = Durability::onDisk) noexcept;
    // With a file location: whether the file exists now; without: whether memory holds entries.
    bool existsOnDisk() const noexcept;
    // From now on every save is ignored, for the rest of the store's life.
    void freeze() noexcept { frozen_ = true; }
    // Told after every save carried out, with how it was written: lets a test model what a
    // power loss would keep of the file.
    std::function<void(Durability)> onSave;

    const std::optional<std::filesystem::path>& url() const { return url_; }
    const std::vector<JournalEntry>& memory() const { return memory_; }
    bool frozen() const { return frozen_; }
    int saves() const { return saves_; }

    // The file's text: pretty-printed, keys sorted, ISO-8601 dates; nothing when a value
    // cannot be written faithfully (a non-finite number, a text that is not UTF-8).
    static std::optional<std::string> encode(const std::vector<JournalEntry>& entries);
    // The entries of a file's text, or nothing when any part of it breaks the form.
    static std::optional<std::vector<JournalEntry>> decode(std::string_view text);

private:
    void write(const std::vector<JournalEntry>& entries, Durability durability);

    std::optional<std::filesystem::path> url_;
    std::vector<JournalEntry> memory_;
    bool frozen_ = false;
    int saves_ = 0;
};

} // namespace corvelane
