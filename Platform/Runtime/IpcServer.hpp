#pragma once

#include "Platform/Runtime/InstanceLock.hpp"
#include "Platform/Runtime/IpcMessage.hpp"
#include "Platform/Runtime/ReadSources.hpp"

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>

namespace platform::runtime {

// The live instance's end of the per-user socket: accepts connections from processes of the same
// user and hands each well-formed line to the handler on the run loop; anything else is dropped.
class IpcServer {
public:
    using Handler = std::function<void(const IpcMessage&)>;

    // More open connections than this and the oldest is closed.
    static constexpr std::size_t maxConnections = 16;
    // A connection that sends more than this is closed.
    static constexpr std::size_t maxBytesPerConnection = 16 * 1024;

    // The socket's place in an instance's runtime folder.
    static std::filesystem::path socketPath(const std::filesystem::path& folder);

    // Listens in the locked folder; holding the lock proves any socket already there was left by
    // an instance that has died, so it is replaced. Throws std::system_error on failure, leaving
    // no descriptor open and no socket behind.
    IpcServer(ReadSources& loop, const InstanceLock& lock, Handler handler);
    ~IpcServer();
    IpcServer(const IpcServer&) = delete;
    IpcServer& operator=(const IpcServer&) = delete;

private:
    struct Connection {
        ReadSources::SourceId source = 0;
        IpcLineReader reader;
        std::size_t received = 0;
    };

    void acceptAll();
    // Accepts and closes one waiting connection through the spare descriptor; false when none waits.
    bool refuseOne();
    void readFrom(int fd);
    void deliver(const std::string& line);
    void drop(int fd);

    ReadSources& loop_;
    Handler handler_;
    std::filesystem::path path_;
    int listener_ = -1;
    // Kept in reserve for when descriptors run out (see refuseOne).
    int spare_ = -1;
    ReadSources::SourceId listenSource_ = 0;
    std::map<int, Connection> connections_;
    std::deque<int> arrival_; // oldest first
};

} // namespace platform::runtime
