// HTTP transfer: the URL split, and every outcome against a server on 127.0.0.1.
#include "kit/net/http_transfer.h"

#include "kit/net/local_http_server.h"
#include "velto/log_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using Kit::HTTPTransfer;
using test_support::LocalHttpServer;

// The request has no body, so the local server stops reading at the blank line that ends the
// headers.
const std::string kRequest = "GET / HTTP/1.1\r\nHost: test\r\nConnection: close\r\n\r\n";

// Each case gives the parts PrepareTransfer should produce. A missing scheme leaves the protocol
// empty, a missing port gives 80, and a missing path gives "/".
struct UrlCase {
    const char* url;
    const char* protocol;
    const char* host;
    int port;
    const char* path;
};

TEST(HTTPTransferUrl, SplitsProtocolHostPortAndPath)
{
    const UrlCase cases[] = {
        {"example.org", "", "example.org", 80, "/"},
        {"host:8080/a/b", "", "host", 8080, "/a/b"},
        {"http://example.org/dumps/dump.php", "http", "example.org", 80, "/dumps/dump.php"},
        {"http://example.org:81", "http", "example.org", 81, "/"},
        {"//bare/x", "", "bare", 80, "/x"},
    };
    for (const UrlCase& c : cases) {
        HTTPTransfer t;
        t.PrepareTransfer(c.url);
        EXPECT_EQ(t.mProtocol, c.protocol) << c.url;
        EXPECT_EQ(t.mHost, c.host) << c.url;
        EXPECT_EQ(t.mPort, c.port) << c.url;
        EXPECT_EQ(t.mPath, c.path) << c.url;
        // A prepared transfer reports RESULT_NOT_COMPLETED, whereas one never prepared reports
        // RESULT_NOT_STARTED.
        EXPECT_EQ(t.GetResultCode(), HTTPTransfer::RESULT_NOT_COMPLETED);
    }
}

TEST(HTTPTransferUrl, EachPreparationTakesNewTransferIds)
{
    HTTPTransfer t;
    const int first = t.GetTransferId();
    t.PrepareTransfer("host");
    // One id for the reset, one for the preparation.
    EXPECT_EQ(t.GetTransferId() - first, 2);
    EXPECT_EQ(HTTPTransfer().GetResultCode(), HTTPTransfer::RESULT_NOT_STARTED);
}

// Runs one request against the URL and waits for its end.
void run(HTTPTransfer& t, const std::string& url, const std::string& request = kRequest)
{
    // WaitForCompletion blocks until the transfer ends, so every check after run sees a final
    // result.
    t.SendRequest(url, request);
    t.WaitForCompletion();
    EXPECT_FALSE(t.IsPending());
}

// The expected content is the body as the transfer keeps it, which is not always the body the
// server sent.
struct ReplyCase {
    const char* name;
    std::string reply;
    int result;
    std::string content;
};

TEST(HTTPTransferReplies, EachReplyEndsWithItsResultAndBody)
{
    // Error statuses (404, 500, a status line too short to hold a code) give an empty body even
    // when one was sent. An HTTP/1.0 reply with no length is read until the server closes the
    // connection. Chunk extensions after ';' are skipped, so "6 ; x" is a 6-byte chunk holding "
    // world". Chunk sizes are hex, so "A" means 10 bytes. Content-Length ends an identity body,
    // which drops "IGNORED". A reply that stops early gives RESULT_INCOMPLETE and keeps whatever
    // body bytes came first.
    const ReplyCase cases[] = {
        {"length-delimited", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", HTTPTransfer::RESULT_DONE, "hello"},
        {"until close", "HTTP/1.0 200 OK\r\nServer: x\r\n\r\nall of it", HTTPTransfer::RESULT_DONE, "all of it"},
        {"zero length", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", HTTPTransfer::RESULT_DONE, ""},
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!", HTTPTransfer::RESULT_NOT_FOUND, ""},
        {"server error", "HTTP/1.0 500 Error\r\n\r\nbroken", HTTPTransfer::RESULT_HTTP_ERROR, ""},
        {"short status line", "HTTP/1.1 20\r\n\r\nx", HTTPTransfer::RESULT_HTTP_ERROR, ""},
        {"one chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         HTTPTransfer::RESULT_DONE, "hello"},
        {"chunks with extensions",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;name=value\r\nhello\r\n6 ; x\r\n "
         "world\r\n0;last\r\n\r\n",
         HTTPTransfer::RESULT_DONE, "hello world"},
        {"lower-case headers", "HTTP/1.1 200 OK\r\ntransfer-encoding: chunked\r\n\r\nA\r\n0123456789\r\n0\r\n\r\n",
         HTTPTransfer::RESULT_DONE, "0123456789"},
        {"identity encoding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: identity\r\nContent-Length: 2\r\n\r\nokIGNORED",
         HTTPTransfer::RESULT_DONE, "ok"},
        {"body cut short", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabcd", HTTPTransfer::RESULT_INCOMPLETE,
         "abcd"},
        {"chunks cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel",
         HTTPTransfer::RESULT_INCOMPLETE, "hel"},
        {"bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n",
         HTTPTransfer::RESULT_INCOMPLETE, ""},
        {"headers cut short", "HTTP/1.1 200 OK\r\nContent-Le", HTTPTransfer::RESULT_INCOMPLETE, ""},
        {"no reply at all", "", HTTPTransfer::RESULT_INCOMPLETE, ""},
    };
    for (const ReplyCase& c : cases) {
        // A new server per case, since each server answers every connection with one scripted
        // reply.
        LocalHttpServer server(c.reply);
        HTTPTransfer t;
        run(t, server.url());
        EXPECT_EQ(t.GetResultCode(), c.result) << c.name;
        EXPECT_EQ(t.GetContent(), c.content) << c.name;
    }
}

TEST(HTTPTransferReplies, ALargeChunkedBodyArrivesWhole)
{
    std::string body;
    // The letters cycle a to z, so a dropped or repeated chunk would change the content and fail
    // the comparison.
    for (int i = 0; i < 20000; ++i)
        body += static_cast<char>('a' + i % 26);
    std::string reply = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Pieces start at 0, 3000, …, 18000: six chunks of 3000 bytes (hex bb8) and a last one of 2000
    // (hex 7d0).
    for (std::size_t at = 0; at < body.size(); at += 3000) {
        const std::string piece = body.substr(at, 3000);
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        reply += size + piece + "\r\n";
    }
    reply += "0\r\n\r\n";
    LocalHttpServer server(reply);
    HTTPTransfer t;
    run(t, server.url());
    EXPECT_EQ(t.GetResultCode(), HTTPTransfer::RESULT_DONE);
    EXPECT_EQ(t.GetContent(), body);
}

TEST(HTTPTransferReplies, TheRequestReachesTheServerUnchangedAndTheLengthIsKept)
{
    // The 70000-byte body is larger than one socket read, so both the sending and the server's
    // Content-Length read must loop.
    std::string request = "POST /p HTTP/1.1\r\nHost: h\r\nContent-Length: 70000\r\nConnection: close\r\n\r\n";
    request += std::string(70000, 'x');
    LocalHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    HTTPTransfer t;
    run(t, server.url(), request);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0], request);
    // The content length is the reply's 2 bytes and is not affected by the much larger request.
    EXPECT_EQ(t.GetContentLength(), 2);
}

std::size_t occurrences(const std::string& text, const std::string& piece)
{
    std::size_t n = 0;
    // The search restarts one byte past each match, so overlapping matches count: "aa" occurs
    // twice in "aaa".
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

// A message of `size` bytes: the head, then filler, with `marker` placed past the first 256 bytes
// and again at the very end.
std::string message(const std::string& head, std::size_t size, const std::string& marker)
{
    // The head is padded with dots so the whole message is exactly `size` bytes long.
    std::string text = head + std::string(size - head.size(), '.');
    // Short messages get no markers. Position 300 lies past the 256-byte log bound, so a marker
    // found in the log would prove more than a prefix was logged.
    if (size > 300 + marker.size()) {
        text.replace(300, marker.size(), marker);
        text.replace(size - marker.size(), marker.size(), marker);
    }
    return text;
}

// An upload of exactly `size` bytes, headers included.
std::string upload(std::size_t size)
{
    std::string head;
    std::size_t body = 0;
    // The head is 79 bytes plus the digits of the length. For 150 bytes, the first pass with "0"
    // gives an 80-byte head and a body of 70. The second pass with "70" gives 81 and 69, and the
    // third pass keeps 69.
    for (int i = 0; i < 3; ++i) {  // the length's digits change the head's length
        head = "POST /dumps/dump.php HTTP/1.1\r\nHost: h\r\nContent-Length: " + std::to_string(body) +
               "\r\nConnection: close\r\n\r\n";
        body = size - head.size();
    }
    return message(head, size, "UPLOAD-TAIL");
}

struct LogCase {
    std::size_t request_size;  // headers included
    std::size_t reply_body_size;
};

TEST(HTTPTransferLog, RequestsAndRepliesReachTheLogOnlyAsABoundedPrefix)
{
    // The cases cover requests at the 256-byte bound (256 is logged whole, 257 is cut), very large
    // requests, very large replies, and both large at once.
    const LogCase cases[] = {{150, 20}, {256, 100}, {257, 20}, {200000, 20}, {150, 300000}, {120000, 120000}};
    for (const LogCase& c : cases) {
        const std::string request = upload(c.request_size);
        ASSERT_EQ(request.size(), c.request_size);
        const std::string reply_head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(c.reply_body_size) +
                                       "\r\n\r\n";
        // The reply carries its own Content-Length, so RESULT_DONE also shows the whole body
        // arrived.
        const std::string reply = message(reply_head, reply_head.size() + c.reply_body_size, "REPLY-TAIL");
        LocalHttpServer server(reply);
        HTTPTransfer t;
        // The capture is created before the transfer starts, so it holds every entry the transfer
        // logs.
        DefaultLogCapture log;
        run(t, server.url(), request);
        const std::string text = log.text();
        const std::string label = std::to_string(c.request_size) + "/" + std::to_string(c.reply_body_size);

        // The transfer itself moved everything.
        ASSERT_EQ(t.GetResultCode(), HTTPTransfer::RESULT_DONE) << label;
        EXPECT_EQ(t.GetContent(), reply.substr(reply_head.size())) << label;
        ASSERT_EQ(server.requests().size(), 1u) << label;
        EXPECT_EQ(server.requests()[0], request) << label;

        // A request up to the bound is logged whole; a longer one as its first 256 bytes and its size.
        if (request.size() <= 256)
            EXPECT_NE(text.find(request + "\n"), std::string::npos) << label << "\n" << text;
        else
            EXPECT_NE(text.find(request.substr(0, 256) + "... (" + std::to_string(request.size()) + " bytes)\n"),
                      std::string::npos)
                << label << "\n"
                << text;
        // The reply is logged once, at its first read, and bounded the same way.
        EXPECT_EQ(occurrences(text, " reply\n"), 1u) << label << "\n" << text;
        // A long reply's logged size depends on how much the first read got, so only the text up
        // to "... (" is checked.
        const std::string reply_prefix = reply.size() <= 256 ? reply + "\n" : reply.substr(0, 256) + "... (";
        EXPECT_NE(text.find(reply_prefix), std::string::npos) << label << "\n" << text;
        // Both markers sit at offset 300 and at the very end, beyond any 256-byte prefix.
        EXPECT_EQ(text.find("UPLOAD-TAIL"), std::string::npos) << label;
        EXPECT_EQ(text.find("REPLY-TAIL"), std::string::npos) << label;
        // Three entries (request, reply, end) of at most a prefix each, however much was moved.
        EXPECT_LT(text.size(), 3u * 256u + 300u) << label << "\n" << text;
    }
}

TEST(HTTPTransferFailures, RefusedConnectionUnknownHostAndTimeOut)
{
    {
        HTTPTransfer t;
        // Nothing listens on this port, so the connection is refused rather than left to time out.
        run(t, "127.0.0.1:" + std::to_string(LocalHttpServer::unused_port()));
        EXPECT_EQ(t.GetResultCode(), HTTPTransfer::RESULT_CONNECT_FAIL);
    }
    // A name under .invalid never resolves, and an empty URL gives an empty host; all of these
    // fail before any connection is made.
    for (const char* host : {"no-such-host.invalid", "x.INVALID.", ""}) {
        HTTPTransfer t;
        run(t, host);
        EXPECT_EQ(t.GetResultCode(), HTTPTransfer::RESULT_INVALID_ADDR) << host;
    }
    {
        // The server takes the request and never answers: the total time-out ends the transfer.
        LocalHttpServer server("", true);
        HTTPTransfer t;
        // A short total time-out keeps the test fast; it ends the wait against a server that never
        // answers.
        t.mTotalTimeout = 300;
        run(t, server.url());
        EXPECT_EQ(t.GetResultCode(), HTTPTransfer::RESULT_SOCKET_ERROR);
        // The connection was made, so the failure came from the time-out and not from connecting.
        EXPECT_EQ(server.connections(), 1);
    }
}

TEST(HTTPTransferAbort, ResetStopsAWaitingTransferAndAbortReportsAborted)
{
    LocalHttpServer server("", true);
    {
        HTTPTransfer t;
        t.SendRequest(server.url(), kRequest);
        const int id = t.GetTransferId();
        // Waiting until the server has accepted ensures Reset interrupts a transfer that is really
        // connected.
        while (server.connections() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        t.Reset();
        EXPECT_EQ(t.GetResultCode(), HTTPTransfer::RESULT_NOT_STARTED);
        EXPECT_FALSE(t.IsPending());
        // Reset takes a new id, so a later status for the old id cannot be taken for this
        // transfer's.
        EXPECT_NE(t.GetTransferId(), id);
    }
    {
        HTTPTransfer t;
        t.SendRequest(server.url(), kRequest);
        t.Abort();
        t.WaitForCompletion();
        // Abort only asks the transfer to stop, and WaitForCompletion then sees it end as
        // RESULT_ABORTED.
        EXPECT_EQ(t.GetResultCode(), HTTPTransfer::RESULT_ABORTED);
    }
    // A transfer destroyed while it waits does not keep its owner waiting for the server.
    auto* t = new HTTPTransfer;
    t->SendRequest(server.url(), kRequest);
    // Against a silent server, a destructor that waited for a reply would hang until the server
    // stopped.
    delete t;
}

}  // namespace

#include "kit/app/app_test_fixture.h"

namespace {

// Switches the application from recording to playing its demo buffer from the start.
void replay_from_start(app_test::TestApp& app)
{
    app.mRecordingDemo = false;
    app.mPlayingDemo = true;
    // Reading starts again from bit 0, so every record made while recording is played back in
    // order.
    app.mDemoBuffer.mReadBitPos = 0;
    app.mDemoNeedsHeader = true;
    app.mDemoTick = 0;
    // Update counts stamped into records are measured against this count, so it must start over at
    // 0.
    app.mUpdateCount = 0;
}

// An application recording a demo for a transfer yet to start (its request will take `id`), and
// a server that would answer it live.
struct DemoTransferFixture {
    // The comma expression runs use_temporary_user_data before `app` is constructed, because
    // members are initialized in declaration order.
    bool user_data = (app_test::use_temporary_user_data(), true);
    app_test::TestApp app;
    LocalHttpServer server{"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nlive"};
    HTTPTransfer t;
    // The id is only valid because `t` is declared, and so constructed, before this member.
    int id = t.GetTransferId() + 2;  // SendRequest takes two ids: one to reset, one for the request
    DemoTransferFixture() { app.mRecordingDemo = true; }
};

TEST(HTTPTransferDemo, RecordingKeepsEveryStatusChangeWithItsBody)
{
    app_test::use_temporary_user_data();
    app_test::TestApp app;
    app.mRecordingDemo = true;
    LocalHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbody");
    // Holding the reply means the first UpdateStatus is certain to see the transfer still in
    // progress.
    server.hold_replies();
    HTTPTransfer t;
    t.SendRequest(server.url(), kRequest);
    t.UpdateStatus();  // in progress: the server holds its reply
    server.release_replies();
    t.WaitForCompletion();
    t.UpdateStatus();  // finished
    ASSERT_EQ(t.GetResultCode(), HTTPTransfer::RESULT_DONE);

    replay_from_start(app);
    int code = -1;
    std::string content = "x";
    // Two records were kept: the in-progress status with an empty body, then the final status with
    // "body". Playing both leaves the demo at its end.
    ASSERT_TRUE(app.PlayDemoTransferStatus(t.GetTransferId(), code, content));
    EXPECT_EQ(code, HTTPTransfer::RESULT_NOT_COMPLETED);
    EXPECT_EQ(content, "");
    ASSERT_TRUE(app.PlayDemoTransferStatus(t.GetTransferId(), code, content));
    EXPECT_EQ(code, HTTPTransfer::RESULT_DONE);
    EXPECT_EQ(content, "body");
    EXPECT_TRUE(app.IsDemoAtEnd());
}

TEST(HTTPTransferDemo, DuringReplayNoConnectionIsMadeAndTheDemoGivesTheStatus)
{
    DemoTransferFixture f;
    auto& [user_data, app, server, t, id] = f;
    // A record for another transfer comes first, so that playback has to get past a record that is
    // not its own.
    app.RecordDemoTransferStatus(id + 100, HTTPTransfer::RESULT_DONE, "another transfer's");
    app.RecordDemoTransferStatus(id, HTTPTransfer::RESULT_NOT_FOUND, "from the demo");
    replay_from_start(app);

    // During replay, SendRequest opens no connection and only waits for this transfer's record.
    t.SendRequest(server.url(), kRequest);
    ASSERT_EQ(t.GetTransferId(), id);
    EXPECT_EQ(t.GetResultCode(), HTTPTransfer::RESULT_NOT_COMPLETED);
    // The first record belongs to another transfer: it stays unplayed.
    t.UpdateStatus();
    EXPECT_EQ(t.GetResultCode(), HTTPTransfer::RESULT_NOT_COMPLETED);
    int code = 0;
    std::string content;
    // The test consumes the other transfer's record itself, so the wait can then reach this
    // transfer's record.
    ASSERT_TRUE(app.PlayDemoTransferStatus(id + 100, code, content));
    t.WaitForCompletion();
    EXPECT_EQ(t.GetResultCode(), HTTPTransfer::RESULT_NOT_FOUND);
    EXPECT_EQ(t.GetContent(), "from the demo");
    EXPECT_FALSE(t.IsPending());
    // The pause gives a stray connection time to arrive before the server's count is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(server.connections(), 0);
}

TEST(HTTPTransferDemo, AWaitReplaysToTheRecordedResultAndABodyCutToWhatTheDemoHolds)
{
    std::string large;
    for (int i = 0; i < 70000; ++i)
        large += static_cast<char>('a' + i % 26);
    // A 70000-byte body is larger than a demo string can hold, so it shows the recorded content
    // being cut to 65535 bytes.
    for (const std::string& body : {std::string("body"), large}) {
        app_test::use_temporary_user_data();
        app_test::TestApp app;
        app.mRecordingDemo = true;
        LocalHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        HTTPTransfer recorded;
        run(recorded, server.url());
        ASSERT_EQ(recorded.GetResultCode(), HTTPTransfer::RESULT_DONE);
        // A demo string holds 65535 bytes: the recorded run goes on with what its replay will see.
        EXPECT_TRUE(recorded.GetContent() == body.substr(0, 65535)) << recorded.GetContent().size();

        replay_from_start(app);
        HTTPTransfer replayed;
        replayed.SendRequest(server.url(), kRequest);
        // The replayed transfer took newer ids than the recorded one; taking the recorded id makes
        // the demo's record match it.
        replayed.mTransferId = recorded.GetTransferId();
        replayed.WaitForCompletion();
        EXPECT_FALSE(replayed.IsPending());
        EXPECT_EQ(replayed.GetResultCode(), HTTPTransfer::RESULT_DONE) << body.size();
        EXPECT_TRUE(replayed.GetContent() == recorded.GetContent()) << replayed.GetContent().size();
        // Only the recorded run connected; the replay took its result from the demo.
        EXPECT_EQ(server.connections(), 1);
    }
}

TEST(HTTPTransferDemo, ATransferStartedWhileAReplayLoadsRunsLive)
{
    DemoTransferFixture f;
    auto& [user_data, app, server, t, id] = f;
    app.RecordDemoTransferStatus(id, HTTPTransfer::RESULT_NOT_FOUND, "from the demo");
    replay_from_start(app);
    // Nothing is recorded while loading, so nothing is replayed either: the transfer is live.
    app.SetLoadingMode(true);
    run(t, server.url());
    ASSERT_EQ(t.GetTransferId(), id);
    EXPECT_EQ(t.GetResultCode(), HTTPTransfer::RESULT_DONE);
    EXPECT_EQ(t.GetContent(), "live");
    EXPECT_EQ(server.connections(), 1);
    // The read position is still 0, so the matching record was not consumed and remains for a
    // later replay.
    EXPECT_EQ(app.mDemoBuffer.mReadBitPos, 0);
    app.SetLoadingMode(false);
}

struct StrayReplayCase {
    const char* name;
    // Without a record the demo is empty, and the wait runs out of records.
    bool record;    // whether the demo holds a record at all
    int id_offset;  // of the record's transfer id from the waiting transfer's
    int code;
    // The update count set while recording, which is stamped into the record.
    int at_update;
};

TEST(HTTPTransferDemo, AWaitTheReplayBringsNoResultForEndsAsAFailure)
{
    // None of these records gives the waiting transfer a final result. The record belongs to
    // another id, or holds only RESULT_NOT_COMPLETED, or carries update 5 while the replay starts
    // from 0, or there is no record at all.
    const StrayReplayCase cases[] = {
        {"another transfer's record", true, 100, HTTPTransfer::RESULT_DONE, 0},
        {"only its in-progress record", true, 0, HTTPTransfer::RESULT_NOT_COMPLETED, 0},
        {"its record at a later update", true, 0, HTTPTransfer::RESULT_DONE, 5},
        {"a demo that has run out", false, 0, 0, 0},
    };
    for (const StrayReplayCase& c : cases) {
        DemoTransferFixture f;
        auto& [user_data, app, server, t, id] = f;
        // This is set before recording, and replay_from_start then sets it back to 0.
        app.mUpdateCount = c.at_update;
        if (c.record)
            app.RecordDemoTransferStatus(id + c.id_offset, c.code, "from the demo");
        replay_from_start(app);

        t.SendRequest(server.url(), kRequest);
        ASSERT_EQ(t.GetTransferId(), id);
        t.WaitForCompletion();
        EXPECT_FALSE(t.IsPending()) << c.name;
        // Each case ends as RESULT_SOCKET_ERROR with an empty body, and no case ever connects to
        // the live server.
        EXPECT_EQ(t.GetResultCode(), HTTPTransfer::RESULT_SOCKET_ERROR) << c.name;
        EXPECT_EQ(t.GetContent(), "") << c.name;
        EXPECT_EQ(server.connections(), 0) << c.name;
    }
}

}  // namespace
