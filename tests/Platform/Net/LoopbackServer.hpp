#pragma once

// An HTTP server on 127.0.0.1 only, for the length of one test. Handlers that stall or trickle
// wait on `released` so that stopping the server never waits for a timer.

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <httplib.h>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace testing_support {

class LoopbackServer {
public:
    LoopbackServer() {
        // Loopback requests must never be handed to a proxy from the environment.
        for (const char* name :
             {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
            ::unsetenv(name);
        }
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) {
            throw std::runtime_error("cannot bind 127.0.0.1");
        }
    }
    ~LoopbackServer() { stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& routes() { return server_; }

    // Call after the routes are registered; the socket listens from construction on.
    void start() {
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }

    void stop() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        released.notify_all();
        server_.stop();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Blocks a handler until the server stops.
    void stallUntilStopped() {
        std::unique_lock lock(mutex_);
        released.wait(lock, [this] { return released_; });
    }

    // Holds a handler that trickles for `pause`, or until the server stops; true once it has.
    bool pauseUnlessStopped(std::chrono::milliseconds pause) {
        std::unique_lock lock(mutex_);
        return released.wait_for(lock, pause, [this] { return released_; });
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable released;
    bool released_ = false;
};

} // namespace testing_support
