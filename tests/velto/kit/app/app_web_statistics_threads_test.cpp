// The application hands the statistics client the host its configuration names, before the
// game's start hook runs, so the client posts there (a server on 127.0.0.1).
#include "kit/net/local_http_server.h"
#include "velto/kit/app/app_fixture.h"
#include "velto/kit/net/web_statistics.h"

#include <gtest/gtest.h>

namespace {

using app_fixture::AppTest;
using test_support::LocalHttpServer;

// StatisticsApp replaces the start hook so the statistics singleton gets a fixed hardware string,
// a title and a state file inside the test's folder, all set before start() is called.
class StatisticsApp : public app_fixture::TestApp {
public:
    explicit StatisticsApp(std::string state_path) : state_path_(std::move(state_path)) {}
    void start_web_statistics() override
    {
        auto& statistics = velto::kit::net::web_statistics();
        statistics.set_hardware_probe([] { return std::string("#hardware"); });
        statistics.set_title("Petalines");
        statistics.start(state_path_);
    }

private:
    std::string state_path_;
};

TEST_F(AppTest, TheConfiguredHostReceivesTheStatistics)
{
    // The server answers every request with an empty 200 reply and closes the connection, and it
    // keeps the raw text of each request for the checks below.
    LocalHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    // The configured host is the local server's URL, so any statistics request can only reach this
    // server.
    write_program_file("config/config.cfg.xml", "<root><web_statistics host=\"" + server.url() + "\"/></root>\n");
    {
        StatisticsApp app(dir_.file("ws.dat"));
        app.Init();
        // finish() runs inside the scope, while the app still exists.
        velto::kit::net::web_statistics().finish();
    }
    const auto requests = server.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].rfind("POST /ws/ws.php HTTP/1.1\r\n", 0), 0u);
    // The last request is expected to carry the exit event.
    EXPECT_NE(requests.back().find("value%3d%23exit"), std::string::npos);
    // After finish() no event is left waiting in the queue.
    EXPECT_TRUE(velto::kit::net::web_statistics().queued_events().empty());
}

}  // namespace
