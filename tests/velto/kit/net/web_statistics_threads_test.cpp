// The statistics client's sender against a server on 127.0.0.1: the exact post, batches, a failed
// post, the hourly event and a server that never answers.
#include "velto/kit/net/web_statistics.h"

#include "kit/net/local_http_server.h"
#include "support/temp_dir.h"
#include "velto/kit/net/curl_global.h"
#include "velto/kit/net/web_statistics_fixture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using test_support::LocalHttpServer;
using test_support::TempDir;
using velto::kit::net::WebStatistics;
using ws_test::make_client;
using ws_test::ManualTicks;
using ws_test::sender_ended;

// An empty 200 reply that closes the connection, so each post the sender makes shows up as its own
// request.
const std::string ok_reply = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

std::string body_of(const std::string& request)
{
    const std::size_t end = request.find("\r\n\r\n");
    // Everything after the blank line that ends the headers is the body. A request without one
    // gives an empty body.
    return end == std::string::npos ? std::string() : request.substr(end + 4);
}

// The posts of one body in order, from the first "&post0=".
std::vector<std::string> posts_of(const std::string& body)
{
    // Each post's value runs from the '=' after "&postN" to the next "&post". This split works
    // because posted values are escaped, so any '&' inside a value arrives as %26.
    std::vector<std::string> posts;
    std::size_t at = body.find("&post0=");
    while (at != std::string::npos) {
        const std::size_t value = body.find('=', at) + 1;
        const std::size_t next = body.find("&post", value);
        posts.push_back(body.substr(value, next == std::string::npos ? std::string::npos : next - value));
        at = next;
    }
    return posts;
}

// The CurlGlobal member keeps libcurl set up for the whole test, while each test's own client and
// its sender thread come and go inside it.
class WebStatisticsSender : public ::testing::Test {
protected:
    velto::kit::net::CurlGlobal curl;
    TempDir dir;
    ManualTicks ticks;
};

TEST_F(WebStatisticsSender, FirstPostCarriesTheEscapedHeadAndEventsWithItsUserAgent)
{
    LocalHttpServer server(ok_reply);
    auto client = make_client(ticks, server.url());
    client->start(dir.file("ws.dat"));
    // Waits up to ten seconds for the start's post to end before the server's requests are read.
    ASSERT_TRUE(sender_ended(*client));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& request = requests[0];
    // The post goes to /ws/ws.php on the given host.
    EXPECT_EQ(request.rfind("POST /ws/ws.php HTTP/1.1\r\n", 0), 0u) << request;
    EXPECT_NE(request.find("\r\nUser-Agent: WebStatistics 1\r\n"), std::string::npos) << request;
    EXPECT_NE(request.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
    // No Expect header is sent, so the body follows the headers at once.
    EXPECT_EQ(request.find("Expect:"), std::string::npos);
    // The head fields are escaped ('&' becomes %26, '.' becomes %2e). Each event is escaped whole,
    // so its own '=' and '&' become %3d and %26.
    EXPECT_EQ(body_of(request),
              "user=" + client->user_id() +
                  "&publisher=Velto%20mark%26Co&title=Petalines&language=en&version=1%2e005"
                  "&post0=session%3d1%26game%3d0%26stime%3d0%26gtime%3d0%26value%3d%23start"
                  "&post1=session%3d1%26game%3d0%26stime%3d0%26gtime%3d0%26value%3d%23hardware%26lx%3d1024%26ly%3d768"
                  "%26mem%3d2048%26cores%3d4%26os%3d6%2e1");
    // A post that succeeds empties the queue.
    EXPECT_TRUE(client->queued_events().empty());
}

TEST_F(WebStatisticsSender, ManyEventsGoOutInPostsCutAfterTenThousandCharacters)
{
    const std::string path = dir.file("ws.dat");
    std::vector<std::string> queued;
    {
        // Queued without a host: 2 at the start, 247 here, "#exit" at the finish.
        auto offline = make_client(ticks);
        offline->start(path);
        for (int i = 0; i < 247; ++i)
            offline->add_event("e" + std::to_string(i));
        offline->finish();
        queued = offline->queued_events();
    }
    LocalHttpServer server(ok_reply);
    auto client = make_client(ticks, server.url());
    // The offline run left 2 + 247 + 1 = 250 events, and this start adds one more.
    client->start(path);  // adds "#start": 251 in all
    ASSERT_TRUE(sender_ended(*client));
    queued.push_back("session=2&game=0&stime=0&gtime=0&value=#start");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    std::vector<std::string> posted;
    for (const std::string& request : requests) {
        const std::string body = body_of(request);
        EXPECT_EQ(body.rfind("user=" + client->user_id() + "&publisher=", 0), 0u);
        const auto posts = posts_of(body);
        for (const std::string& post : posts)
            posted.push_back(post);
        if (&request == &requests[0]) {
            // Cut after the event that made the body longer than 10000 characters.
            const std::size_t last = body.rfind("&post");
            // The first body goes past the limit, but its last post starts at or before it. So the
            // event that crossed the limit is sent in that batch rather than held back.
            EXPECT_GT(body.size(), WebStatistics::post_body_limit);
            EXPECT_LE(last, WebStatistics::post_body_limit);
        }
    }
    ASSERT_EQ(posted.size(), 251u);
    // Across both requests the events arrive in queue order, each escaped as url_escape gives it.
    for (std::size_t i = 0; i < queued.size(); ++i)
        EXPECT_EQ(posted[i], velto::kit::net::url_escape(queued[i])) << i;
    EXPECT_TRUE(client->queued_events().empty());
}

TEST_F(WebStatisticsSender, FailedPostKeepsTheQueueForTheNextStart)
{
    const std::string path = dir.file("ws.dat");
    std::vector<std::string> kept;
    {
        // Nothing listens on this port, so the post fails and both start events stay queued.
        auto client = make_client(ticks, "127.0.0.1:" + std::to_string(LocalHttpServer::unused_port()));
        client->start(path);
        ASSERT_TRUE(sender_ended(*client));
        EXPECT_EQ(client->queued_events().size(), 2u);
        client->finish();
        kept = client->queued_events();
        ASSERT_EQ(kept.size(), 3u);
    }
    LocalHttpServer server(ok_reply);
    auto client = make_client(ticks, server.url());
    client->start(path);
    ASSERT_TRUE(sender_ended(*client));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto posts = posts_of(body_of(requests[0]));
    // The three kept events are followed by this run's start event.
    ASSERT_EQ(posts.size(), 4u);
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(posts[i], velto::kit::net::url_escape(kept[i]));
}

TEST_F(WebStatisticsSender, HourIsPostedOnceWithThePeriodicBatch)
{
    LocalHttpServer server(ok_reply);
    auto client = make_client(ticks, server.url());
    client->start(dir.file("ws.dat"));
    ASSERT_TRUE(sender_ended(*client));
    // 4300 seconds is past the 4200-second mark for the hour event.
    ticks.advance_ms(4300 * 1000);
    client->update();  // counts the time; nothing is queued, so no post
    client->update();  // queues "#hour"
    ASSERT_TRUE(sender_ended(*client));
    // The hour event is queued but not posted yet, so there is still only the start's request.
    EXPECT_EQ(server.requests().size(), 1u);
    // 301 seconds is past the 300-second batch interval, so this update posts what is queued.
    ticks.advance_ms(301 * 1000);
    client->update();  // the 300-second batch
    ASSERT_TRUE(sender_ended(*client));
    for (int i = 0; i < 5; ++i)
        client->update();
    client->finish();

    const auto requests = server.requests();
    // The five updates without passing time post nothing more. The third request is the one finish
    // makes, and it leaves the queue empty.
    ASSERT_EQ(requests.size(), 3u);
    int hours = 0;
    for (const std::string& request : requests)
        for (const std::string& post : posts_of(body_of(request)))
            hours += post.ends_with("%3d%23hour");
    EXPECT_EQ(hours, 1);
    EXPECT_EQ(posts_of(body_of(requests[1])),
              (std::vector<std::string>{"session%3d1%26game%3d0%26stime%3d4300%26gtime%3d0%26value%3d%23hour"}));
    EXPECT_TRUE(client->queued_events().empty());
}

TEST_F(WebStatisticsSender, WithoutAHostNothingConnects)
{
    LocalHttpServer server(ok_reply);
    auto client = make_client(ticks);
    client->start(dir.file("ws.dat"));
    ticks.advance_ms(400 * 1000);
    client->update();
    client->finish();
    // With no host set, nothing connects. The queue keeps the start, hardware and exit events.
    EXPECT_EQ(server.connections(), 0);
    EXPECT_EQ(client->queued_events().size(), 3u);
}

TEST_F(WebStatisticsSender, SilentServerDoesNotHoldFinishBeyondItsWait)
{
    // A server that never answers, so the post can only end through the client's time limits.
    LocalHttpServer server("", true);
    auto client = make_client(ticks, server.url());
    client->set_time_limits(5000, 60000, 200);
    client->start(dir.file("ws.dat"));
    const auto began = std::chrono::steady_clock::now();
    client->finish();
    const auto waited = std::chrono::steady_clock::now() - began;
    EXPECT_FALSE(client->sender_running());
    // The post's own limit is a minute; the wait and the cut-off take a fraction of it.
    EXPECT_LT(waited, std::chrono::seconds(10));
    // The post never completed, so all three events stay queued.
    EXPECT_EQ(client->queued_events().size(), 3u);
}

}  // namespace
