#include "CorvelaneCore/Effects/JournalStore.hpp"

#include "CorvelaneCore/Effects/Vocabulary.hpp"
#include "Foundation/Assert.hpp"
#include "Foundation/DamagedFile.hpp"
#include "Foundation/DiskReserve.hpp"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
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

// Whether something lies at `file` (through a link: a link to nothing is nothing).
bool existsAt(const base::FileAt& file) {
    struct stat info {};
    return ::fstatat(file.folder.get(), file.name.c_str(), &info, 0) == 0;
}

// Whether a regular file lies at `file`.
bool isFileAt(const base::FileAt& file) {
    struct stat info {};
    return ::fstatat(file.folder.get(), file.name.c_str(), &info, 0) == 0 && S_ISREG(info.st_mode);
}

} // namespace

std::optional<JournalStore::FileIdentity> JournalStore::FileIdentity::at(const base::FileAt& file) {
    struct stat info {};
    if (::fstatat(file.folder.get(), file.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return std::nullopt;
    }
    return of(info);
}

JournalStore::FileIdentity JournalStore::FileIdentity::of(const struct stat& info) {
    return FileIdentity{info.st_dev, info.st_ino, info.st_size, info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
}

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

JournalStore::JournalStore(std::optional<std::filesystem::path> url,
                           std::shared_ptr<base::StateFolder> folder)
    : url_(std::move(url)), folder_(std::move(folder)) {
    if (!url_) {
        return;
    }
    if (!folder_) {
        folder_ = base::StateFolder::atPath(url_->parent_path());
    }
    BASE_ASSERT(folder_->path() / url_->filename() == *url_,
                "the journal lies in the folder it is written through");
    place_.emplace(url_->filename().string(), [](const base::FileAt& file) {
        return base::isDamagedStateFile(file, [](std::string_view text) { return decode(text).whole; });
    });
    reservePlace_.emplace(std::filesystem::path(*url_).replace_extension(".reserve").filename().string(),
                          [](const base::FileAt& file) { return base::DiskReserve(file).blocked(); });
    quitNote_ = std::filesystem::path(*url_).replace_extension(".quit").filename().string();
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

std::optional<JournalStore::Decoded> JournalStore::read(const base::UniqueFd& folder) const {
    auto head = readFileHead(journalIn(folder));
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
        auto decoded = read(folder_->enter(false));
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
        // A folder gone holds the empty journal.
        const base::UniqueFd folder = folder_->enter(false);
        if (!folder.valid()) {
            return opened;
        }
        opened.leftByQuit = existsAt({folder, quitNote_});
        if (auto decoded = read(folder)) {
            opened.entries = std::move(decoded->entries);
            if (decoded->whole) {
                return opened;
            }
        } else {
            // Missing is the empty journal; anything there that cannot be read as a file (an
            // unreadable file, a folder) is damaged: every save would fail while it stays.
            if (!existsAt(journalIn(folder))) {
                return opened;
            }
        }
        place_->noteDamaged();
        opened.damage = Damage{};
        if (const auto copy = place_->keepAside(folder, now); copy && !copy->empty()) {
            opened.damage->keptAs = *copy;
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
    // Entered before anything in it is touched, the reserve too; every step below stays in it.
    const base::UniqueFd folder = folder_->enter(!entries.empty());
    if (!folder.valid()) {
        // Removing from a folder at a path that is not there leaves no journal, as asked.
        return entries.empty() && errno == ENOENT && !folder_->held() ? std::error_code() : lastError();
    }
    std::optional<std::string> text;
    if (!entries.empty()) {
        text = encode(entries);
        if (!text) {
            return std::make_error_code(std::errc::illegal_byte_sequence);
        }
    }
    const base::FileAt journal = journalIn(folder);
    displaced_ = displaced_ || (written_ && FileIdentity::at(journal) != written_);
    std::error_code failure;
    struct stat wrote {};
    const bool written = place_->write(
        folder,
        [&](const base::FileAt& file) {
            // Only a file is removed: anything else in its place is kept aside first.
            const bool done = text ? writeText(folder, *text, now, durability, wrote)
                                   : ::unlinkat(folder.get(), file.name.c_str(), 0) == 0 || errno == ENOENT;
            failure = done ? std::error_code() : lastError();
            return done;
        },
        now);
    if (!written && !failure) {
        // What lies in the file's place could not be moved aside.
        failure = lastError();
    }
    if (written) {
        // What a later look compares with, the file written itself: one put at its name since is
        // not this store's. A failed write leaves the file it wrote before.
        written_ = text ? std::optional(FileIdentity::of(wrote)) : std::nullopt;
        // Written over in place before that look: not what this store wrote.
        displaced_ = displaced_ || (text && wrote.st_size != static_cast<off_t>(text->size()));
    }
    // A journal just written is there; after a removal or a failure, look.
    if (!(written && text) && !isFileAt(journal)) {
        // It only serves a journal that is there, removed or never written: the next change makes
        // it again before it is journalled, and an idle app leaves no file behind.
        base::DiskReserve(reserveIn(folder)).release();
    }
    return written ? std::error_code() : failure;
}

bool JournalStore::holdReserve(const base::UniqueFd& folder, std::uintmax_t bytes, TimePoint now) {
    return reservePlace_->write(
        folder, [&](const base::FileAt& file) { return base::DiskReserve(file).holdAtLeast(bytes); }, now);
}

bool JournalStore::writeText(const base::UniqueFd& folder, const std::string& text, TimePoint now,
                             Durability durability, struct stat& written) {
    const base::FileAt journal = journalIn(folder);
    struct stat info {};
    const bool there = ::fstatat(folder.get(), journal.name.c_str(), &info, 0) == 0;
    const bool grows = text.size() > (there ? static_cast<std::uintmax_t>(info.st_size) : 0);
    const auto room = reserveFor(text.size());
    base::DiskReserve reserve(reserveIn(folder));
    // A larger journal is written only while room to write it again is held.
    if (grows && !holdReserve(folder, room, now)) {
        const int why = errno;
        // Named only when what lies there could not be moved aside.
        if (reserve.blocked()) {
            saveBlockedBy_ = url_->parent_path() / reservePlace_->name();
        }
        errno = why;
        return false;
    }
    if (!writeFileAtomically(journal, text, durability, &written)) {
        const bool full = errno == ENOSPC || errno == EDQUOT;
        if (grows || !full || !reserve.release() ||
            !writeFileAtomically(journal, text, durability, &written)) {
            return false;
        }
    }
    // Made anew once there is room again (a failed try takes nothing).
    holdReserve(folder, room, now);
    return true;
}

std::error_code JournalStore::creationRefused(TimePoint now) noexcept {
    try {
        if (!url_) {
            return {};
        }
        const base::UniqueFd folder = folder_->enter(true);
        if (!folder.valid() || !place_->keepAside(folder, now)) {
            return lastError();
        }
        const auto refused = base::replacementRefused(journalIn(folder));
        return fullDisk(refused) ? std::error_code() : refused;
    } catch (...) {
        return std::make_error_code(std::errc::not_enough_memory);
    }
}

void JournalStore::noteQuit(TimePoint now) noexcept {
    try {
        if (!url_) {
            return;
        }
        // Nothing more can be done at a quit: a folder that takes no file leaves no note.
        const base::UniqueFd folder = folder_->enter(false);
        if (folder.valid()) {
            base::writeFileAtomically(base::FileAt{folder, quitNote_}, iso8601(now) + "\n");
        }
    } catch (...) {
    }
}

void JournalStore::forgetQuit() noexcept {
    if (!url_) {
        return;
    }
    if (const base::UniqueFd folder = folder_->enter(false); folder.valid()) {
        ::unlinkat(folder.get(), quitNote_.c_str(), 0);
    }
}

bool JournalStore::takeDisplaced() noexcept {
    // A folder that is gone holds nothing this store wrote.
    const bool displaced = std::exchange(displaced_, false) ||
                           (written_ && FileIdentity::at(journalIn(folder_->enter(false))) != written_);
    return displaced && !frozen_;
}

bool JournalStore::existsOnDisk() const noexcept {
    if (!url_) {
        return !memory_.empty();
    }
    return existsAt(journalIn(folder_->enter(false)));
}

} // namespace corvelane
