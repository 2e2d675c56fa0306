#include "CorvelaneCore/Effects/JournalStore.hpp"

#include "CorvelaneCore/Effects/Vocabulary.hpp"
#include "Foundation/DamagedFile.hpp"

#include <cerrno>
#include <cstdint>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace corvelane {

namespace {

// What a save no larger than the file on disk may need beyond its own bytes (the file system's
// blocks and the entry of a new file), and the steps the reserve grows in.
constexpr std::uintmax_t reserveSlack = std::uintmax_t{8} << 10;
constexpr std::uintmax_t reserveStep = std::uintmax_t{16} << 10;

std::uintmax_t reserveFor(std::uintmax_t journalBytes) {
    return (journalBytes + reserveSlack + reserveStep - 1) / reserveStep * reserveStep;
}

// Why the call that just failed did; an error whatever errno holds.
std::error_code lastError() {
    return {errno != 0 ? errno : EIO, std::generic_category()};
}

// Which file lies at the path now (never through a link); nothing when none does.
std::optional<JournalStore::FileIdentity> identityAt(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return JournalStore::FileIdentity{info.st_dev, info.st_ino};
}

} // namespace

bool JournalStore::fullDisk(const std::error_code& error) {
    return error == std::errc::no_space_on_device ||
           error == std::error_code(EDQUOT, std::generic_category());
}

std::optional<std::string> JournalStore::encode(const std::vector<JournalEntry>& entries) {
    nlohmann::json file = nlohmann::json::object();
    jsoncodec::put(file, "version", 1);
    jsoncodec::put(file, "entries", entries);
    return jsoncodec::dumpStrict(file, 2);
}

JournalStore::JournalStore(std::optional<std::filesystem::path> url, base::HeldFolder held)
    : url_(std::move(url)), held_(std::move(held)) {
    if (url_) {
        place_.emplace(*url_, [](const std::filesystem::path& path) {
            return base::isDamagedStateFile(path, [](std::string_view text) { return decode(text).whole; });
        });
        reserve_.emplace(std::filesystem::path(*url_).replace_extension(".reserve"));
        reservePlace_.emplace(reserve_->path(), [](const std::filesystem::path& path) {
            return base::DiskReserve(path).blocked();
        });
        quitNote_ = std::filesystem::path(*url_).replace_extension(".quit");
    }
}

JournalStore::Decoded JournalStore::decode(std::string_view text) {
    using Event = nlohmann::json::parse_event_t;
    Decoded decoded;
    std::string member;     // the top-level member being read
    bool inEntries = false; // inside the top-level "entries" array
    const nlohmann::json::parser_callback_t onEvent = [&](int depth, Event event, nlohmann::json& parsed) {
        if ((event == Event::object_start || event == Event::array_start) &&
            depth >= static_cast<int>(jsoncodec::maxDepth)) {
            // Never built: copying or freeing so deep a tree would recurse too far.
            decoded.whole = false;
            return false;
        }
        if (depth == 1) {
            if (event == Event::key) {
                member = parsed.get<std::string>();
            }
            // The next event at this depth after the array's start is its end.
            inEntries = event == Event::array_start && member == "entries";
            return true;
        }
        if (!inEntries || depth != 2 || event == Event::object_start || event == Event::array_start) {
            return true;
        }
        // An element has ended: decoded now, so that a cut further on cannot take it, and not
        // kept in the tree.
        try {
            if (event != Event::object_end) {
                throw DecodeError("an entry must be an object");
            }
            decoded.entries.push_back(jsoncodec::decode<JournalEntry>(parsed));
        } catch (...) {
            decoded.whole = false;
        }
        return false;
    };
    try {
        const auto file = nlohmann::json::parse(text.begin(), text.end(), onEvent, false);
        // The version must be there and be an integer; its value does not matter.
        const auto version = file.find("version");
        const auto entries = file.find("entries");
        const bool formed = file.is_object() && version != file.end() && version->is_number_integer() &&
                            entries != file.end() && entries->is_array();
        decoded.whole = decoded.whole && formed;
    } catch (...) {
        // Anything the JSON library throws: what decoded so far stands.
        decoded.whole = false;
    }
    return decoded;
}

std::optional<JournalStore::Decoded> JournalStore::read() const {
    auto head = readFileHead(*url_);
    if (!head) {
        return std::nullopt;
    }
    // Past the size limit, the entries up to it.
    auto decoded = decode(head->bytes);
    decoded.whole = decoded.whole && head->whole;
    return decoded;
}

std::vector<JournalEntry> JournalStore::load() const noexcept {
    try {
        if (!url_) {
            return memory_;
        }
        auto decoded = read();
        return decoded ? std::move(decoded->entries) : std::vector<JournalEntry>{};
    } catch (...) {
        return {};
    }
}

JournalStore::Opened JournalStore::open(TimePoint now) noexcept {
    try {
        if (!url_) {
            return {memory_, std::nullopt, false};
        }
        Opened opened;
        std::error_code ignored;
        opened.leftByQuit = std::filesystem::exists(*quitNote_, ignored);
        if (auto decoded = read()) {
            opened.entries = std::move(decoded->entries);
            if (decoded->whole) {
                return opened;
            }
        } else {
            // Missing is the empty journal; anything there that cannot be read as a file (an
            // unreadable file, a folder) is damaged: every save would fail while it stays.
            if (!std::filesystem::exists(*url_, ignored)) {
                return opened;
            }
        }
        place_->noteDamaged();
        opened.damage = Damage{};
        if (!base::mayWriteIn(held_)) {
            return opened;
        }
        if (const auto copy = place_->keepAside(now); copy && !copy->empty()) {
            opened.damage->keptAs = copy->filename().string();
        }
        return opened;
    } catch (...) {
        return {};
    }
}

bool JournalStore::save(const std::vector<JournalEntry>& entries, TimePoint now,
                        Durability durability) noexcept {
    if (frozen_) {
        return true;
    }
    ++saves_;
    saveBlockedBy_.reset();
    try {
        saveFailure_ = write(entries, now, durability);
        if (saveFailure_) {
            return false;
        }
        if (onSave) {
            onSave(durability);
        }
        return true;
    } catch (...) {
        saveFailure_ = std::make_error_code(std::errc::not_enough_memory);
        return false;
    }
}

std::error_code JournalStore::write(const std::vector<JournalEntry>& entries, TimePoint now,
                                    Durability durability) {
    if (!url_) {
        memory_ = entries;
        return {};
    }
    // Checked before anything in the folder is touched, the reserve too: a stat, so the rename
    // that follows may still, within microseconds, land in a folder just put in its place.
    if (!base::mayWriteIn(held_)) {
        return lastError();
    }
    std::optional<std::string> text;
    if (!entries.empty()) {
        text = encode(entries);
        if (!text) {
            return std::make_error_code(std::errc::illegal_byte_sequence);
        }
    }
    displaced_ = displaced_ || (written_ && identityAt(*url_) != written_);
    std::error_code failure;
    const bool written = place_->write(
        [&](const std::filesystem::path& path) {
            // Only a file is removed: anything else in its place is kept aside first.
            const bool done =
                text ? writeText(*text, now, durability) : ::unlink(path.c_str()) == 0 || errno == ENOENT;
            failure = done ? std::error_code() : lastError();
            return done;
        },
        now);
    if (!written && !failure) {
        // What lies in the file's place could not be moved aside.
        failure = lastError();
    }
    if (written) {
        // What a later look compares with; a failed write leaves the file it wrote before.
        written_ = text ? identityAt(*url_) : std::nullopt;
    }
    std::error_code ignored;
    // A journal just written is there; after a removal or a failure, look.
    if (!(written && text) && !std::filesystem::is_regular_file(*url_, ignored)) {
        // It only serves a journal that is there, removed or never written: the next change makes
        // it again before it is journalled, and an idle app leaves no file behind.
        reserve_->release();
    }
    return written ? std::error_code() : failure;
}

bool JournalStore::holdReserve(std::uintmax_t bytes, TimePoint now) {
    return reservePlace_->write([&](const std::filesystem::path&) { return reserve_->holdAtLeast(bytes); },
                                now);
}

bool JournalStore::writeText(const std::string& text, TimePoint now, Durability durability) {
    std::error_code ignored;
    std::filesystem::create_directories(url_->parent_path(), ignored);
    std::error_code missing;
    const auto size = std::filesystem::file_size(*url_, missing);
    const bool grows = text.size() > (missing ? 0 : size);
    const auto room = reserveFor(text.size());
    // A larger journal is written only while room to write it again is held.
    if (grows && !holdReserve(room, now)) {
        const int why = errno;
        // Named only when what lies there could not be moved aside.
        if (reserve_->blocked()) {
            saveBlockedBy_ = reserve_->path();
        }
        errno = why;
        return false;
    }
    if (!writeFileAtomically(*url_, text, durability)) {
        const bool full = errno == ENOSPC || errno == EDQUOT;
        if (grows || !full || !reserve_->release() || !writeFileAtomically(*url_, text, durability)) {
            return false;
        }
    }
    // Made anew once there is room again (a failed try takes nothing).
    holdReserve(room, now);
    return true;
}

std::error_code JournalStore::creationRefused(TimePoint now) noexcept {
    try {
        if (!url_) {
            return {};
        }
        if (!base::mayWriteIn(held_)) {
            return lastError();
        }
        std::error_code ignored;
        std::filesystem::create_directories(url_->parent_path(), ignored);
        if (!place_->keepAside(now)) {
            return lastError();
        }
        const auto refused = base::replacementRefused(*url_);
        return fullDisk(refused) ? std::error_code() : refused;
    } catch (...) {
        return std::make_error_code(std::errc::not_enough_memory);
    }
}

void JournalStore::noteQuit(TimePoint now) noexcept {
    try {
        if (quitNote_ && base::mayWriteIn(held_)) {
            // Nothing more can be done at a quit: a folder that takes no file leaves no note.
            base::writeFileAtomically(*quitNote_, iso8601(now) + "\n");
        }
    } catch (...) {
    }
}

void JournalStore::forgetQuit() noexcept {
    if (quitNote_ && base::mayWriteIn(held_)) {
        ::unlink(quitNote_->c_str());
    }
}

bool JournalStore::takeDisplaced() noexcept {
    const bool displaced = std::exchange(displaced_, false) || (written_ && identityAt(*url_) != written_);
    return displaced && !frozen_;
}

bool JournalStore::existsOnDisk() const noexcept {
    if (!url_) {
        return !memory_.empty();
    }
    std::error_code ignored;
    return std::filesystem::exists(*url_, ignored);
}

} // namespace corvelane
