#pragma once
// One complete, caller-built HTTP request sent over a plain TCP connection on a worker thread;
// the response body is collected for the owner, which polls the result code. No TLS, no
// redirects, no proxy. While the application plays a demo no connection is made: the status
// comes from the demo; while it records, every status change goes into the demo.
//
//   Kit::HTTPTransfer t;
//   t.SendRequest("example.org", "GET / HTTP/1.1\r\nHost: example.org\r\nConnection: close\r\n\r\n");
//   while (t.GetResultCode() == Kit::HTTPTransfer::RESULT_NOT_COMPLETED) { t.UpdateStatus(); ... }
#include <cstdint>
#include <memory>
#include <string>

namespace Kit {

class HTTPTransfer {
public:
    enum ResultCode {
        RESULT_DONE = 0,           // the response ended (body complete, closed, or last chunk)
        RESULT_NOT_STARTED = 1,    // idle since construction or Reset
        RESULT_NOT_COMPLETED = 2,  // in progress
        RESULT_NOT_FOUND = 3,      // status 404
        RESULT_HTTP_ERROR = 4,     // any status but 200 and 404
        RESULT_ABORTED = 5,        // Reset or the destructor stopped it
        RESULT_SOCKET_ERROR = 6,   // no socket, a failed wait, or the total time ran out
        RESULT_INVALID_ADDR = 7,   // the host name could not be resolved
        RESULT_CONNECT_FAIL = 8,   // no connection (refused, unreachable, or connect time-out)
        RESULT_SEND_FAIL = 9,      // sending failed
        RESULT_INCOMPLETE = 10,    // the connection closed before the announced body, or the
                                   // body's framing could not be read
    };

    // Time limits of the transfers started from now on, in milliseconds.
    static constexpr int kDefaultConnectTimeout = 15000;
    static constexpr int kDefaultTotalTimeout = 120000;

    HTTPTransfer();
    virtual ~HTTPTransfer();
    HTTPTransfer(const HTTPTransfer&) = delete;
    HTTPTransfer& operator=(const HTTPTransfer&) = delete;

    // Starts the request: `request` is the whole text (request line, headers including "Host: "
    // and "Connection: close", blank line, body). `url` gives host, port and path.
    void SendRequest(const std::string& url, const std::string& request);
    // Stops a running transfer (waiting a bounded time for its worker) and returns to idle.
    void Reset();
    // Aborts without waiting: the transfer reports RESULT_ABORTED once its worker notices.
    void Abort();
    // Waits while the transfer is pending, keeping the demo up to date.
    void WaitForCompletion();
    // The demo step: the owner calls it regularly while it waits.
    void UpdateStatus();

    int GetResultCode() const;
    std::string GetContent() const;
    int GetContentLength() const;
    int GetTransferId() const { return mTransferId; }
    bool IsPending() const;

    // The URL split: "//" ends the protocol, the first "/" after the host starts the path, and a
    // ":" in the host gives the port.
    void PrepareTransfer(const std::string& url);

    // Fields read after PrepareTransfer (owner thread only).
    int mTransferId = 0;
    std::string mURL;
    std::string mProtocol;
    std::string mHost;
    int mPort = 80;
    std::string mPath = "/";
    int mLastReportedCode = RESULT_NOT_STARTED;
    int mConnectTimeout = kDefaultConnectTimeout;
    int mTotalTimeout = kDefaultTotalTimeout;

    // The worker's state, shared with it; public for the worker's code only.
    struct Job;

private:
    void StartWorker(const std::string& request);
    std::shared_ptr<Job> mJob;
};

// The next number of the process-wide transfer counter (the first is 1).
int TakeHTTPTransferId();

}  // namespace Kit
