#pragma once

#include "Foundation/UniqueFd.hpp"
#include "Platform/Runtime/InstanceLock.hpp"
#include "Platform/Runtime/IpcMessage.hpp"
#include "Platform/Runtime/ReadSources.hpp"

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>

namespace platform::runtime {

// The live instance's end of the per-user socket: accepts connections from processes of the same
// user and hands each well-formed line, ended by its newline, to the handler on the run loop, in
// arrival order; anything else is dropped (a last line cut off by the end of its stream too). Every line
// handled is answered on the same connection with one line, "ok" or the responder's own, so a client knows
// its request was taken. A line whose client has closed its connection before the line is handled
// is dropped with the rest of that connection: the client has stopped waiting for the answer.
class IpcServer {
public:
    using Handler = std::function<void(const IpcMessage&)>;
    // Its answer, or none for a plain "ok".
    using Responder = std::function<std::optional<std::string>(const IpcMessage&)>;

    // More open connections than this and the oldest are closed, once every whole line they hold
    // has been read and answered: only a silent one, or one part-way through a line, is cut short.
    static constexpr std::size_t maxConnections = 16;
    // A connection that sends more than this is closed.
    static constexpr std::size_t maxBytesPerConnection = 16 * 1024;

    // The socket's place in an instance's runtime folder.
    static std::filesystem::path socketPath(const std::filesystem::path& folder);

    // Listens in the locked folder; holding the lock proves any socket already there was left by
    // an instance that has died, so it is replaced. Until serve(), a client that connects waits
    // in the socket's queue, its line neither read nor answered: an instance that is still
    // starting is already there to be found. Throws std::system_error on failure, leaving no
    // descriptor open and no socket behind.
    IpcServer(ReadSources& loop, const InstanceLock& lock);
    // Listens and serves at once.
    IpcServer(ReadSources& loop, const InstanceLock& lock, Handler handler);
    IpcServer(ReadSources& loop, const InstanceLock& lock, Responder responder);
    // Closes every connection and removes its socket, unless another has taken its place.
    ~IpcServer();
    IpcServer(const IpcServer&) = delete;
    IpcServer& operator=(const IpcServer&) = delete;

    // From now on reads and answers every connection on the loop, those that waited first, in the
    // order they came. Once only. Throws std::system_error when the loop cannot watch the socket,
    // which is then closed and removed.
    void serve(Responder responder);
    // Whether its socket is still the one in its folder: false once it has been deleted or
    // replaced there, and clients can no longer reach this server.
    bool inPlace() const;

private:
    struct Connection {
        base::UniqueFd fd;
        ReadSources::SourceId source = 0;
        IpcLineReader reader;
        std::size_t received = 0;
    };

    void acceptAll();
    // Accepts and closes one waiting connection through the spare descriptor; false when none waits.
    bool refuseOne();
    // Reads the others' lines, then closes the oldest connections beyond the limit.
    void makeRoom();
    // Reads and handles all that the connection holds now; it is closed at its end.
    void readFrom(int fd);
    void deliver(int fd, const std::string& line);
    void drop(int fd);

    ReadSources& loop_;
    Responder responder_;
    std::filesystem::path path_;
    // The socket's file, as bound.
    dev_t device_ = 0;
    ino_t inode_ = 0;
    base::UniqueFd listener_;
    // Kept in reserve for when descriptors run out (see refuseOne).
    base::UniqueFd spare_;
    ReadSources::SourceId listenSource_ = 0;
    std::map<int, Connection> connections_; // by descriptor
    std::deque<int> arrival_;               // oldest first
};

} // namespace platform::runtime
