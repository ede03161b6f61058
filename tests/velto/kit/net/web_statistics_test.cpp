// The statistics client without a server: the state file's bytes, what a later run reads back,
// the events and their counters, the cap on the queue, escaping and the user id.
#include "velto/kit/net/web_statistics.h"

#include "support/temp_dir.h"
#include "velto/io/stream.h"
#include "velto/kit/net/web_statistics_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <sstream>

namespace {

using test_support::read_file;
using test_support::TempDir;
using velto::kit::net::WebStatistics;
using ws_test::hardware;
using ws_test::make_client;
using ws_test::ManualTicks;

using ws_test::Bytes;

// Builds a queued event's text in the client's field order. Game and game time default to 0, as
// for events before any new game.
std::string event(int session, int stime, const std::string& value, int game = 0, int gtime = 0)
{
    return "session=" + std::to_string(session) + "&game=" + std::to_string(game) + "&stime=" + std::to_string(stime) +
           "&gtime=" + std::to_string(gtime) + "&value=" + value;
}

TEST(WebStatistics, StateFileHoldsQueueOnceValuesIdTimeAndSessionByteForByte)
{
    TempDir dir;
    ManualTicks ticks;
    auto client = make_client(ticks);
    client->start(dir.file("stats/ws.dat"));
    ticks.advance_ms(2500);
    client->update();
    client->finish();

    const std::string id = client->user_id();
    ASSERT_EQ(id.size(), 16u);
    Bytes expected;
    // The layout after the stream header is: version 0, the queue, the once-values, the user id,
    // the total seconds, and the session.
    expected.header().u32(0);
    // The exit comes at 2 seconds because 2500 ms counts as two whole seconds.
    expected.u32(3).str(event(1, 0, "#start")).str(event(1, 0, hardware)).str(event(1, 2, "#exit"));
    // The once-list holds the bare hardware value. A later start compares against it to skip
    // hardware that has not changed.
    expected.u32(1).str(hardware);
    expected.str(id).i64(2).u32(1);
    EXPECT_EQ(read_file(dir.file("stats/ws.dat")), expected.data);
}

TEST(WebStatistics, FirstRunWritesTheFileAtOnceAndALaterRunContinuesIt)
{
    TempDir dir;
    const std::string path = dir.file("ws.dat");
    ManualTicks ticks;
    std::string id;
    {
        auto first = make_client(ticks);
        first->start(path);
        id = first->user_id();
        EXPECT_FALSE(read_file(path).empty());
        EXPECT_EQ(first->queued_events(), (std::vector<std::string>{event(1, 0, "#start"), event(1, 0, hardware)}));
        ticks.advance_ms(7000);
        first->update();
        first->finish();
        first->finish();  // a second finish adds nothing
        EXPECT_EQ(first->queued_events().size(), 3u);
    }
    auto second = make_client(ticks);
    second->start(path);
    EXPECT_EQ(second->user_id(), id);
    // Each start raises the session by one. The 7000 ms of the first run are carried over as 7
    // seconds of total time.
    EXPECT_EQ(second->session(), 2);
    EXPECT_EQ(second->total_time(), 7);
    // Unchanged hardware is not reported again.
    EXPECT_EQ(second->queued_events(), (std::vector<std::string>{event(1, 0, "#start"), event(1, 0, hardware),
                                                                 event(1, 7, "#exit"), event(2, 0, "#start")}));
    second->finish();

    auto third = make_client(ticks);
    third->set_hardware_probe([] { return std::string("#hardware&lx=800&ly=600&mem=2048&cores=4&os=6.1"); });
    third->start(path);
    // Different hardware is reported again, here in session 3.
    EXPECT_EQ(third->queued_events().back(), event(3, 0, "#hardware&lx=800&ly=600&mem=2048&cores=4&os=6.1"));
}

TEST(WebStatistics, TimeCountsWholeSecondsAndCarriesTheRestGameTimeOnlyAfterANewGame)
{
    TempDir dir;
    ManualTicks ticks;
    auto client = make_client(ticks);
    client->start(dir.file("ws.dat"));
    ticks.advance_ms(1700);
    client->update();
    client->new_game();
    ticks.advance_ms(1400);  // 0.7 carried + 1.4 = 2.1 s
    client->update();
    client->heatmap("menu", "play button", 12, -3);
    // The first update counts 1 second and carries 0.7. The second counts 2 whole seconds (2.1)
    // and adds them to both the total (3) and the game time (2). That time lands in game 1, the
    // game begun by new_game.
    EXPECT_EQ(client->total_time(), 3);
    EXPECT_EQ(client->queued_events().back(), event(1, 3, "#heatmap&group=menu&location=play button&x=12&y=-3", 1, 2));
}

TEST(WebStatistics, HourIsQueuedOnceAfter4200SecondsAndNeverInALaterRun)
{
    TempDir dir;
    const std::string path = dir.file("ws.dat");
    ManualTicks ticks;
    auto count_hours = [](const WebStatistics& client) {
        int hours = 0;
        for (const std::string& e : client.queued_events())
            hours += e.ends_with("&value=#hour");
        return hours;
    };
    {
        auto client = make_client(ticks);
        client->start(path);
        ticks.advance_ms(4200 * 1000);
        client->update();
        client->update();
        EXPECT_EQ(count_hours(*client), 0);  // exactly 4200 is not past the mark
        ticks.advance_ms(1000);
        client->update();
        client->update();
        client->update();
        // Three updates after passing the mark still give only one hour event.
        EXPECT_EQ(count_hours(*client), 1);
        client->finish();
    }
    auto later = make_client(ticks);
    later->start(path);
    ticks.advance_ms(10000);
    later->update();
    later->update();
    // The later run's total is already past 4200 seconds, yet its updates add no second hour
    // event.
    EXPECT_EQ(count_hours(*later), 1);  // only the one kept from the first run
}

TEST(WebStatistics, DisabledQueuesNothingAndCountsNoTimeButCountsGames)
{
    TempDir dir;
    ManualTicks ticks;
    auto client = make_client(ticks);
    client->start(dir.file("ws.dat"));
    const auto before = client->queued_events();
    client->set_enabled(false);
    client->add_event("a");
    client->add_event_once("b");
    client->heatmap("g", "l", 1, 2);
    client->new_game();
    ticks.advance_ms(5000);
    client->update();
    // While disabled, add_event, add_event_once and heatmap queue nothing, and update counts no
    // time.
    EXPECT_EQ(client->queued_events(), before);
    EXPECT_EQ(client->total_time(), 0);
    client->set_enabled(true);
    client->add_event_once("b");
    // The once-event tried while disabled was not remembered, so it queues now. Game 1 shows that
    // the new_game call made while disabled still counted.
    EXPECT_EQ(client->queued_events().back(), event(1, 0, "b", 1, 0));
}

TEST(WebStatistics, QueueKeepsTheNewestThousandEventsAlsoAcrossRuns)
{
    TempDir dir;
    const std::string path = dir.file("ws.dat");
    ManualTicks ticks;
    {
        auto client = make_client(ticks);
        client->start(path);  // #start and the hardware event
        for (int i = 0; i < 1000; ++i)
            client->add_event("e" + std::to_string(i));
        const auto queued = client->queued_events();
        // The two start events plus 1000 added make 1002. The oldest two are dropped, leaving
        // exactly max_queued_events with e0 at the front.
        ASSERT_EQ(queued.size(), WebStatistics::max_queued_events);
        EXPECT_EQ(queued.front(), event(1, 0, "e0"));
        EXPECT_EQ(queued.back(), event(1, 0, "e999"));
        client->finish();
    }
    auto later = make_client(ticks);
    later->start(path);
    const auto queued = later->queued_events();
    ASSERT_EQ(queued.size(), WebStatistics::max_queued_events);
    // finish adds the exit and the next start adds a start, so e0 and e1 are pushed out too.
    EXPECT_EQ(queued.front(), event(1, 0, "e2"));
    EXPECT_EQ(queued.back(), event(2, 0, "#start"));
}

TEST(WebStatistics, FinishBeforeStartDoesNothing)
{
    TempDir dir;
    ManualTicks ticks;
    auto client = make_client(ticks);
    client->add_event("early");
    client->finish();
    // Before start the session is 0, and finish adds no exit.
    EXPECT_EQ(client->queued_events(), (std::vector<std::string>{event(0, 0, "early")}));
}

TEST(WebStatistics, InGameBlockIsVersionGameAndGameTime)
{
    TempDir dir;
    ManualTicks ticks;
    auto client = make_client(ticks);
    client->start(dir.file("ws.dat"));
    client->new_game();
    client->new_game();
    ticks.advance_ms(3000);
    client->update();

    std::stringbuf buffer;
    velto::io::OStream out(&buffer);
    client->save_ingame_data(out);
    Bytes expected;
    // The in-game block is version 0, then the games begun (2), then the game time in seconds (3).
    expected.u32(0).u32(2).i64(3);
    EXPECT_EQ(buffer.str(), expected.data);

    auto other = make_client(ticks);
    velto::io::IStream in(&buffer);
    // Loading into a fresh client and saving again must give back the same bytes.
    other->load_ingame_data(in);
    std::stringbuf again;
    velto::io::OStream out2(&again);
    other->save_ingame_data(out2);
    EXPECT_EQ(again.str(), expected.data);
}

TEST(UrlEscape, KeepsLettersDigitsAndSixMarksEscapesEveryOtherByte)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"aZ09~!*()'", "aZ09~!*()'"},  {"a b", "a%20b"},
        {"-_.", "%2d%5f%2e"},          {"&=#%", "%26%3d%23%25"},
        {"\xc3\xa9\xff", "%c3%a9%ff"}, {std::string("\0/", 2), "%00%2f"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(velto::kit::net::url_escape(c.in), c.out) << c.in;
}

TEST(UserId, FirstEightBytesOfTheMd5OfTheGuidText)
{
    // MD5("{6B29FC40-CA47-1067-B31D-00DD010662DA}") = b326cb5cfd416b5d67b5fba872d65d8b
    EXPECT_EQ(velto::kit::net::user_id_from_guid_text("{6B29FC40-CA47-1067-B31D-00DD010662DA}"), "b326cb5cfd416b5d");
}

TEST(UserId, EveryFirstRunMakesADifferentHexId)
{
    TempDir dir;
    ManualTicks ticks;
    auto a = make_client(ticks);
    auto b = make_client(ticks);
    a->start(dir.file("a/ws.dat"));
    b->start(dir.file("b/ws.dat"));
    // The id is 16 lowercase hex characters. Two first runs in separate folders must not share
    // one.
    EXPECT_TRUE(std::regex_match(a->user_id(), std::regex("[0-9a-f]{16}")));
    EXPECT_NE(a->user_id(), b->user_id());
}

TEST(HardwareEvent, NamesScreenMemoryCoresAndSystemVersionInDecimal)
{
    // Uses the real probe, so only the shape is checked. Memory and cores must not be zero.
    EXPECT_TRUE(std::regex_match(velto::kit::net::hardware_event_value(),
                                 std::regex("#hardware&lx=\\d+&ly=\\d+&mem=[1-9]\\d*&cores=[1-9]\\d*&os=\\d+\\.\\d+")))
        << velto::kit::net::hardware_event_value();
}

}  // namespace
