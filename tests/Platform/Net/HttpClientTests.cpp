/*
 * Runs httpGet against a LoopbackServer whose routes are set up per test. The routes serve plain
 * and chunked 1 MiB bodies, a 404, redirects to http and to file, and a handler that stalls until
 * the server stops. The get helper gathers the streamed body through the sink and returns it with
 * the HttpResult. The result's kind tells a response apart from stopped, tooLarge, refusedScheme
 * and failed. Only a 200 body reaches the sink.
 */
#include "Platform/Net/HttpClient.hpp"
#include "Platform/Net/LoopbackServer.hpp"

#include <gtest/gtest.h>

using namespace platform::net;
using testing_support::LoopbackServer;

namespace {

struct Collected {
    std::string body;
    HttpResult result;
};

// The sink returns false once the gathered body exceeds stopAfter bytes, which httpGet reports as
// stopped. maxBody goes into the request unchanged.
Collected get(const std::string& url, HttpLimits limits = {}, std::size_t stopAfter = SIZE_MAX,
              std::uint64_t maxBody = 0) {
    Collected out;
    HttpRequest request{url, {{"User-Agent", "Tests/1.0"}}, limits, maxBody};
    out.result = httpGet(request, [&](const std::uint8_t* data, std::size_t size) {
        out.body.append(reinterpret_cast<const char*>(data), size);
        return out.body.size() <= stopAfter;
    });
    return out;
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.routes().Get("/hello", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content("hello " + request.get_header_value("User-Agent"), "text/plain");
        });
        server.routes().Get("/big", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(1 << 20, 'x'), "application/octet-stream");
        });
        server.routes().Get("/big-chunked", [](const httplib::Request&, httplib::Response& response) {
            // Sends 4096-byte pieces until the offset reaches 1 MiB, 256 pieces, with no length
            // announced.
            response.set_chunked_content_provider("application/octet-stream",
                                                  [](std::size_t offset, httplib::DataSink& sink) {
                                                      if (offset >= (1 << 20)) {
                                                          sink.done();
                                                          return true;
                                                      }
                                                      const std::string piece(4096, 'x');
                                                      return sink.write(piece.data(), piece.size());
                                                  });
        });
        server.routes().Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("not here", "text/plain");
        });
        server.routes().Get("/hop", [this](const httplib::Request&, httplib::Response& response) {
            response.set_redirect(server.url("/hello"));
        });
        server.routes().Get("/to-file", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("file:///etc/passwd");
        });
        server.routes().Get("/stall", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("application/octet-stream",
                                                  [this](std::size_t, httplib::DataSink&) {
                                                      // Blocks the handler until TearDown stops the
                                                      // server, so only the client's stall timeout can end
                                                      // the request.
                                                      server.stallUntilStopped();
                                                      return false;
                                                  });
        });
        server.start();
    }
    void TearDown() override { server.stop(); }

    LoopbackServer server;
};

} // namespace

TEST_F(HttpClientTest, DeliversTheBodyOfA200WithItsHeaders) {
    const auto got = get(server.url("/hello"));
    EXPECT_EQ(got.result.kind, HttpResult::Kind::response);
    EXPECT_EQ(got.result.status, 200);
    EXPECT_EQ(got.body, "hello Tests/1.0");
}

TEST_F(HttpClientTest, FollowsRedirectsOnlyToWebSchemes) {
    const auto hop = get(server.url("/hop"));
    EXPECT_EQ(hop.result.status, 200);
    EXPECT_EQ(hop.body, "hello Tests/1.0");

    const auto toFile = get(server.url("/to-file"));
    // The redirect to file: is refused and nothing reaches the sink; a file: URL is refused even
    // as the first request.
    EXPECT_EQ(toFile.result.kind, HttpResult::Kind::refusedScheme);
    EXPECT_EQ(toFile.body, "");
    EXPECT_EQ(get("file:///etc/passwd").result.kind, HttpResult::Kind::refusedScheme);
}

TEST(HttpRedirects, AnHttpsRequestIsNeverRedirectedToHttp) {
    // Checked on the policy itself: a loopback TLS server would need a trust store of its own.
    for (const char* url : {"https://example.com/feed.json", "HTTPS://example.com/", "hTTps://x"}) {
        // Any letter case of https allows only https on redirect. Anything else, a bare "https"
        // included, allows both.
        EXPECT_EQ(redirectSchemes(url), "https") << url;
    }
    for (const char* url : {"http://example.com/feed.json", "HTTP://x", "", "https", "ftp://x"}) {
        EXPECT_EQ(redirectSchemes(url), "http,https") << url;
    }
}

TEST_F(HttpClientTest, WithholdsTheBodyOfOtherStatuses) {
    const auto got = get(server.url("/missing"));
    EXPECT_EQ(got.result.kind, HttpResult::Kind::response);
    EXPECT_EQ(got.result.status, 404);
    EXPECT_EQ(got.body, "");
}

TEST_F(HttpClientTest, TheSinkCanStopALongBody) {
    // The sink asks to stop after 1000 bytes, so far less than the full 1 MiB is gathered.
    const auto got = get(server.url("/big"), {}, 1000);
    EXPECT_EQ(got.result.kind, HttpResult::Kind::stopped);
    EXPECT_LT(got.body.size(), std::size_t{1} << 20);
}

TEST_F(HttpClientTest, AStalledServerTimesOut) {
    HttpLimits limits;
    // The handler never sends data, so a stall timeout of 1 makes the request fail with the
    // timeout message.
    limits.stallTimeout = 1;
    const auto got = get(server.url("/stall"), limits);
    EXPECT_EQ(got.result.kind, HttpResult::Kind::failed);
    EXPECT_EQ(got.result.error, "The request timed out.");
}

TEST_F(HttpClientTest, ABodyOverTheCapIsRefusedWhetherItsLengthIsAnnouncedOrNot) {
    for (const char* path : {"/big", "/big-chunked"}) {
        // A cap one byte under 1 MiB must refuse both bodies, and a cap of exactly 1 MiB must
        // accept them whole, so the cap is inclusive.
        const auto over = get(server.url(path), {}, SIZE_MAX, (1 << 20) - 1);
        EXPECT_EQ(over.result.kind, HttpResult::Kind::tooLarge) << path;
        EXPECT_LT(over.body.size(), std::size_t{1} << 20) << path;
        const auto exact = get(server.url(path), {}, SIZE_MAX, 1 << 20);
        EXPECT_EQ(exact.result.kind, HttpResult::Kind::response) << path;
        EXPECT_EQ(exact.body.size(), std::size_t{1} << 20) << path;
    }
    // The cap never turns another status into a size problem.
    EXPECT_EQ(get(server.url("/missing"), {}, SIZE_MAX, 2).result.status, 404);
}
