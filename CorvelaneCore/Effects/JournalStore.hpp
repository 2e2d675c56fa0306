#pragma once

#include "CorvelaneCore/Effects/JournalEntry.hpp"
#include "CorvelaneCore/Effects/Vocabulary.hpp"
#include "Foundation/FileAt.hpp"
#include "Foundation/StateFilePlace.hpp"
#include "Foundation/StateFolder.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <system_error>
#include <vector>

namespace corvelane {

// Keeps the Director's journal in journal.json, or in memory when there is no file location.
// A missing file reads as the empty journal; a damaged one (cut short, over the size limit, or
// with entries that break the form) gives the entries that still decode whole. What lies in the
// file's place and does not read whole, found when the journal is opened or put there later (a
// folder, which stops every write), is kept aside whole before anything writes over it. A failed
// write leaves the previous file for the next save to replace.
//
// Beside the file lies journal.reserve, a file that holds room on the disk for as long as the
// journal exists: a save that makes the journal larger first makes sure the reserve could hold
// it, and a save that does not, when it finds the disk full, gives the reserve up and writes
// again. So a journal that shrinks as changes are put back never keeps a change that is back.
// The reserve only serves a journal that is there: it goes when a save leaves none. Anything else
// found in its place (a folder, a link) is kept aside whole, as the journal's own place is, and
// the reserve made anew.
//
// Beside it too, journal.quit says that the app quit while the journal still held changes it could
// not put back, because it could not write the journal: they were left by a quit, not a crash.
//
// Every one of these files is read, written, removed or moved aside through the folder that holds
// them (StateFolder), and only while that folder is the one held: what lies at its path then may be
// another process's.
class JournalStore {
public:
    // The entries of a file's text that decode whole, and whether the rest of it did too.
    struct Decoded {
        std::vector<JournalEntry> entries;
        bool whole = true;
    };
    // A journal found damaged when it was opened.
    struct Damage {
        // The name the whole file was kept aside under ("journal.json.damaged-<stamp>"); absent
        // while it could not be moved, and then no save writes over it.
        std::optional<std::string> keptAs;
    };
    // What opening the journal found.
    struct Opened {
        std::vector<JournalEntry> entries;
        std::optional<Damage> damage;
        // journal.quit is there.
        bool leftByQuit = false;
    };

    // `folder`: the folder the file lies in, when it is held; else whatever folder lies at the
    // file's folder's path.
    explicit JournalStore(std::optional<std::filesystem::path> url = std::nullopt,
                          std::shared_ptr<base::StateFolder> folder = {});
    // Shared by reference: a copy would be a second writer of the same file.
    JournalStore(const JournalStore&) = delete;
    JournalStore& operator=(const JournalStore&) = delete;

    // The stored entries that decode whole, in file order; never changes the file.
    std::vector<JournalEntry> load() const noexcept;
    // load() for the store's one Director: a file that does not decode whole is first kept
    // aside as "journal.json.damaged-<now>", so that what it held stays for people to read.
    Opened open(TimePoint now) noexcept;
    // Replaces what is stored with the whole list; true once it is stored (a frozen store
    // ignores the list and says so too). An empty list removes the file and its reserve (never
    // waited for: a power loss may bring back a journal whose changes are all back, which
    // recovery finds so). A list that makes the file larger is not written without the room
    // to write it again (the reserve), so on a full disk such a save fails. `now` stamps what
    // is kept aside of the file's place.
    // Cost with a file: encoding, about 3 µs an entry, and the write, which waits for two
    // flushes to disk with `onDisk` and for none with `atomicOnly`.
    bool save(const std::vector<JournalEntry>& entries, TimePoint now,
              Durability durability = Durability::onDisk) noexcept;
    // Why the last save carried out failed (the file or its folder may not be written, a
    // read-only disk, an I/O error, a full disk); no error after one that stored the list.
    const std::error_code& saveFailure() const { return saveFailure_; }
    // The file beside the journal that stopped the last save (the reserve, when what lies in its
    // place cannot be moved aside); absent when the journal's own write failed, or none did.
    const std::optional<std::filesystem::path>& saveBlockedBy() const { return saveBlockedBy_; }
    // Why a journal could not be made now where there is none to rewrite (a folder that may not
    // be written, a read-only disk, an I/O error, a damaged file that cannot be moved aside); no
    // error when it could, or when it lives in memory. A full disk is no reason: the reserve is
    // held for it. `now` stamps a damaged file it keeps aside.
    std::error_code creationRefused(TimePoint now) noexcept;
    // Writes journal.quit (the time in it), for the next launch; nothing in memory only.
    void noteQuit(TimePoint now) noexcept;
    // Removes journal.quit once what the quit left is dealt with.
    void forgetQuit() noexcept;
    // With a file location: whether the file exists now; without: whether memory holds entries.
    bool existsOnDisk() const noexcept;
    // From now on every save is ignored, for the rest of the store's life.
    void freeze() noexcept { frozen_ = true; }
    // Whether the journal this store wrote last has gone from its place, or what lies there is not
    // what it wrote (deleted, replaced, or written over in place from outside), now or at a save
    // since last asked (which wrote the journal anew, but not what went with it); then forgotten
    // until it happens again. One look at the file, none while the store holds no journal on disk
    // (it wrote none, or removed it); never while frozen.
    bool takeDisplaced() noexcept;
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
    // Whether the error is a full disk (or quota), which the reserve is held for.
    static bool fullDisk(const std::error_code& error);
    // The file a journal was written to, as it was then: its device and inode, and its size and the
    // time of its last change, which any write to it since moves on (a file made anew under an inode
    // number used before too).
    struct FileIdentity {
        dev_t device;
        ino_t inode;
        off_t size;
        std::int64_t changedSeconds;
        std::int64_t changedNanoseconds;
        bool operator==(const FileIdentity&) const = default;

        // What lies at `file` now (never through a link); nothing when none does.
        static std::optional<FileIdentity> at(const base::FileAt& file);
        static FileIdentity of(const struct stat& info);
    };

    // Decodes entry by entry, each as soon as it ends: one that breaks the form costs only
    // itself, and a text cut short still gives every entry before the cut.
    static Decoded decode(std::string_view text);

private:
    // The file's entries that decode whole; nothing when it cannot be read.
    std::optional<Decoded> read(const base::UniqueFd& folder) const;
    // No error once written.
    std::error_code write(const std::vector<JournalEntry>& entries, TimePoint now, Durability durability);
    // `written` receives the status of the file it wrote.
    bool writeText(const base::UniqueFd& folder, const std::string& text, TimePoint now,
                   Durability durability, struct stat& written);
    // Makes the reserve hold at least `bytes`, keeping aside what lies in its way first.
    bool holdReserve(const base::UniqueFd& folder, std::uintmax_t bytes, TimePoint now);
    base::FileAt journalIn(const base::UniqueFd& folder) const { return {folder, place_->name()}; }
    base::FileAt reserveIn(const base::UniqueFd& folder) const { return {folder, reservePlace_->name()}; }

    std::optional<std::filesystem::path> url_;
    // Only with a file location.
    std::shared_ptr<base::StateFolder> folder_;
    std::optional<base::StateFilePlace> place_;
    std::optional<base::StateFilePlace> reservePlace_;
    std::string quitNote_;
    std::vector<JournalEntry> memory_;
    bool frozen_ = false;
    int saves_ = 0;
    std::error_code saveFailure_;
    std::optional<std::filesystem::path> saveBlockedBy_;
    // The journal the last save that left one wrote.
    std::optional<FileIdentity> written_;
    // A save found another file, or none, where that journal was.
    bool displaced_ = false;
};

} // namespace corvelane
