// The HTTP transfer: URL split, the worker (resolve, non-blocking connect, send, receive and
// parse the status, headers and a chunked or length-delimited body) and the demo step.
//
// The worker and its owner share one Job: inputs fixed before the worker starts, results under
// the job's mutex, flags atomic. The owner never waits for a worker without a bound; a worker
// it stops waiting for keeps its Job alive through its own shared pointer.
#include "kit/net/http_transfer.h"

#include "kit/app/kit_app_base.h"
#include "kit/util/buffer.h"
#include "kit/util/string_util.h"
#include "velto/log/log.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace Kit {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kReceiveSize = 2049;
constexpr int kPollStepMs = 100;
constexpr int kOwnerSleepMs = 20;
// How long Reset and the destructor wait for a worker to notice its abort.
constexpr int kStopWaitMs = 2000;
// Requests and replies reach the log only as a prefix of this many bytes.
constexpr std::size_t kLogPrefix = 256;

std::atomic<int> transfer_counter{1};

std::string log_prefix(const std::string& text)
{
    std::string out = text.substr(0, std::min(text.size(), kLogPrefix));
    if (text.size() > kLogPrefix)
        out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

bool iequals(const std::string& a, const char* b)
{
    const std::size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Names under the reserved top-level domain "invalid" never resolve, so no resolver is asked.
bool is_reserved_invalid_name(const std::string& host)
{
    const std::string suffix = ".invalid";
    std::string lower = StringToLower(host);
    while (!lower.empty() && lower.back() == '.')
        lower.pop_back();
    return lower == "invalid" ||
           (lower.size() > suffix.size() && lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0);
}

}  // namespace

int TakeHTTPTransferId() { return transfer_counter.fetch_add(1); }

struct HTTPTransfer::Job {
    // Inputs, fixed before the worker starts.
    int mId = 0;
    std::string mHost;
    int mPort = 80;
    std::string mRequest;
    int mConnectTimeout = kDefaultConnectTimeout;
    int mTotalTimeout = kDefaultTotalTimeout;

    // Results.
    mutable std::mutex mMutex;
    std::string mContent;
    int mContentLength = 0;
    int mResult = RESULT_NOT_STARTED;

    std::atomic<bool> mPending{false};
    std::atomic<bool> mRunning{false};
    std::atomic<bool> mAbort{false};
    std::atomic<bool> mExiting{false};

    int Result() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mResult;
    }
    void SetResult(int code)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mResult = code;
    }
    // A failure: its code, and the worker stops at its next check.
    void Fail(int code)
    {
        SetResult(code);
        mAbort = true;
    }
    void AppendContent(const char* bytes, std::size_t count)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mContent.append(bytes, count);
    }

    void Run();
};

namespace {

enum class Wait { ready, stop, failed, timed_out };

// Waits until the socket can be read or written, the job is aborted, or the deadline passes;
// each poll lasts at most 100 ms so that an abort is noticed soon.
Wait wait_for_socket(HTTPTransfer::Job& job, int fd, bool readable, Clock::time_point deadline)
{
    for (;;) {
        if (job.mAbort)
            return Wait::stop;
        const auto now = Clock::now();
        if (now >= deadline)
            return Wait::timed_out;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        pollfd p{fd, static_cast<short>(readable ? POLLIN : POLLOUT), 0};
        const int n = poll(&p, 1, static_cast<int>(std::min<long long>(left + 1, kPollStepMs)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Wait::failed;
        }
        if (n == 0)
            continue;
        if (p.revents & POLLNVAL)
            return Wait::failed;
        // Errors and hang-ups count as ready: the next call reports what happened.
        if (p.revents & (POLLIN | POLLOUT | POLLERR | POLLHUP))
            return Wait::ready;
    }
}

// The response parser: fed with received bytes, it reads the status line, the headers and the
// body, appending the body to the job's content.
class ResponseParser {
public:
    enum class State { more, done, failed };

    explicit ResponseParser(HTTPTransfer::Job& job) : job_(job) {}

    // Parses what it can; returns done when the response is complete, failed when it refused it
    // (the job's result then says why).
    State Parse(const char* bytes, std::size_t count)
    {
        received_.append(bytes, count);
        for (;;) {
            const std::size_t start = pos_;
            const State s = Step();
            if (s != State::more)
                return s;
            if (pos_ == start && !progressed_)
                break;
            progressed_ = false;
        }
        // Bytes already parsed are no longer needed.
        if (pos_ > 65536) {
            received_.erase(0, pos_);
            pos_ = 0;
        }
        return State::more;
    }

    // The server closed the connection: was the response complete?
    bool CompleteAtClose() const
    {
        if (!headers_done_)
            return false;
        if (chunked_)
            return false;  // the last chunk would have ended it
        return body_left_ <= 0;
    }

private:
    State Step()
    {
        if (!headers_done_)
            return HeaderLine();
        if (chunked_)
            return ChunkStep();
        const std::size_t avail = received_.size() - pos_;
        if (has_length_) {
            const std::size_t take = std::min<std::size_t>(avail, static_cast<std::size_t>(body_left_));
            Append(take);
            body_left_ -= static_cast<long long>(take);
            return body_left_ <= 0 ? State::done : State::more;
        }
        Append(avail);
        return State::more;
    }

    State HeaderLine()
    {
        const std::size_t end = received_.find("\r\n", pos_);
        if (end == std::string::npos)
            return State::more;
        const std::string line = received_.substr(pos_, end - pos_);
        pos_ = end + 2;
        progressed_ = true;

        if (line.size() >= 7 && line.compare(0, 7, "HTTP/1.") == 0) {
            const std::string code = line.size() >= 12 ? line.substr(9, 3) : std::string();
            if (code == "404") {
                job_.Fail(HTTPTransfer::RESULT_NOT_FOUND);
                return State::failed;
            }
            if (code != "200") {
                job_.Fail(HTTPTransfer::RESULT_HTTP_ERROR);
                return State::failed;
            }
            return State::more;
        }
        if (line.empty()) {
            headers_done_ = true;
            has_length_ = !chunked_ && body_left_ > 0;
            return State::more;
        }
        // Header names compare without regard to case, as HTTP defines them.
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            return State::more;
        const std::string name = line.substr(0, colon);
        const std::string value = Trim(line.substr(colon + 1));
        if (iequals(name, "Transfer-Encoding")) {
            chunked_ = !iequals(value, "identity");
        } else if (iequals(name, "Content-Length")) {
            body_left_ = std::atoll(value.c_str());
            std::lock_guard<std::mutex> lock(job_.mMutex);
            job_.mContentLength = static_cast<int>(std::min<long long>(body_left_, 0x7FFFFFFF));
        }
        return State::more;
    }

    State ChunkStep()
    {
        if (chunk_crlf_) {
            // The CR LF after a chunk's data.
            if (received_.size() - pos_ < 2)
                return State::more;
            pos_ += 2;
            chunk_crlf_ = false;
        }
        if (chunk_left_ == 0) {
            const std::size_t end = received_.find("\r\n", pos_);
            if (end == std::string::npos)
                return State::more;
            std::string size_text = received_.substr(pos_, end - pos_);
            pos_ = end + 2;
            progressed_ = true;
            // Chunk extensions (";name=value") follow the size and are ignored.
            const std::size_t semicolon = size_text.find(';');
            if (semicolon != std::string::npos)
                size_text.erase(semicolon);
            size_text = Trim(size_text);
            std::uint32_t size = 0;
            if (size_text.empty() || size_text.size() > 8 || !HexStringToUInt(size_text, &size)) {
                job_.Fail(HTTPTransfer::RESULT_INCOMPLETE);
                return State::failed;
            }
            if (size == 0)
                return State::done;
            chunk_left_ = size;
        }
        const std::size_t take = std::min<std::size_t>(received_.size() - pos_, chunk_left_);
        Append(take);
        chunk_left_ -= take;
        if (chunk_left_ == 0)
            chunk_crlf_ = true;
        return State::more;
    }

    void Append(std::size_t count)
    {
        if (count == 0)
            return;
        job_.AppendContent(received_.data() + pos_, count);
        pos_ += count;
        progressed_ = true;
    }

    HTTPTransfer::Job& job_;
    std::string received_;
    std::size_t pos_ = 0;
    bool progressed_ = false;
    bool headers_done_ = false;
    bool chunked_ = false;
    bool chunk_crlf_ = false;
    bool has_length_ = false;
    std::uint64_t chunk_left_ = 0;
    long long body_left_ = 0;
};

// Resolves host and port; false when the name cannot be resolved.
bool resolve(const std::string& host, int port, sockaddr_storage* address, socklen_t* length)
{
    std::memset(address, 0, sizeof *address);
    sockaddr_in* v4 = reinterpret_cast<sockaddr_in*>(address);
    if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<std::uint16_t>(port));
        *length = sizeof(sockaddr_in);
        return true;
    }
    if (host.empty() || is_reserved_invalid_name(host))
        return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        return false;
    std::memcpy(address, found->ai_addr, found->ai_addrlen);
    *length = found->ai_addrlen;
    freeaddrinfo(found);
    return true;
}

}  // namespace

void HTTPTransfer::Job::Run()
{
    const auto started = Clock::now();
    const auto total_deadline = started + std::chrono::milliseconds(mTotalTimeout);
    int fd = -1;

    [&] {
        sockaddr_storage address;
        socklen_t length = 0;
        if (mAbort)
            return;
        if (!resolve(mHost, mPort, &address, &length)) {
            Fail(RESULT_INVALID_ADDR);
            return;
        }
        fd = socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            Fail(RESULT_SOCKET_ERROR);
            return;
        }
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 && errno != EINPROGRESS) {
            Fail(RESULT_CONNECT_FAIL);
            return;
        }
        const auto connect_deadline = std::min(total_deadline,
                                               Clock::now() + std::chrono::milliseconds(mConnectTimeout));
        const Wait connected = wait_for_socket(*this, fd, false, connect_deadline);
        if (connected == Wait::stop)
            return;
        int error = 0;
        socklen_t error_length = sizeof error;
        if (connected != Wait::ready || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &error_length) != 0 ||
            error != 0) {
            if (connected == Wait::timed_out)
                velto::log_line(velto::message_log, "http transfer ") << mId << ": connect time-out" << std::endl;
            Fail(RESULT_CONNECT_FAIL);
            return;
        }

        velto::log_line(velto::message_log, "http transfer ") << mId << " to " << mHost << ":" << mPort << "\n"
                                                              << log_prefix(mRequest) << std::endl;
        std::size_t sent = 0;
        while (sent < mRequest.size() && !mAbort) {
            const Wait w = wait_for_socket(*this, fd, false, total_deadline);
            if (w == Wait::stop)
                return;
            if (w != Wait::ready) {
                Fail(RESULT_SOCKET_ERROR);
                return;
            }
            const ssize_t n = send(fd, mRequest.data() + sent, mRequest.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                continue;
            if (n <= 0) {
                Fail(RESULT_SEND_FAIL);
                return;
            }
            sent += static_cast<std::size_t>(n);
        }

        ResponseParser parser(*this);
        bool logged_reply = false;
        char buffer[kReceiveSize];
        while (!mAbort) {
            const Wait w = wait_for_socket(*this, fd, true, total_deadline);
            if (w == Wait::stop)
                return;
            if (w != Wait::ready) {
                if (w == Wait::timed_out)
                    velto::log_line(velto::message_log, "http transfer ") << mId << ": time-out" << std::endl;
                Fail(RESULT_SOCKET_ERROR);
                return;
            }
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                continue;
            if (n <= 0) {
                if (!parser.CompleteAtClose())
                    Fail(RESULT_INCOMPLETE);
                return;
            }
            if (!logged_reply) {
                logged_reply = true;
                velto::log_line(velto::message_log, "http transfer ")
                    << mId << " reply\n"
                    << log_prefix(std::string(buffer, static_cast<std::size_t>(n))) << std::endl;
            }
            const ResponseParser::State s = parser.Parse(buffer, static_cast<std::size_t>(n));
            if (s != ResponseParser::State::more)
                return;
        }
    }();

    if (fd >= 0)
        close(fd);
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mExiting)
            mResult = RESULT_ABORTED;
        else if (mResult == RESULT_NOT_COMPLETED)
            mResult = RESULT_DONE;
        velto::log_line(velto::message_log, "http transfer ")
            << mId << " ended: result " << mResult << ", " << mContent.size() << " bytes" << std::endl;
    }
    mPending = false;
    mRunning = false;
}

HTTPTransfer::HTTPTransfer() : mTransferId(TakeHTTPTransferId()), mJob(std::make_shared<Job>()) {}

namespace {

// Stops a job's worker: asks it to end, then waits a bounded time for it.
void stop_job(HTTPTransfer::Job& job)
{
    if (!job.mRunning)
        return;
    job.mExiting = true;
    job.mAbort = true;
    const auto until = Clock::now() + std::chrono::milliseconds(kStopWaitMs);
    while (job.mRunning && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(kOwnerSleepMs));
}

}  // namespace

HTTPTransfer::~HTTPTransfer() { stop_job(*mJob); }

void HTTPTransfer::Reset()
{
    if (mJob->mRunning) {
        stop_job(*mJob);
        UpdateStatus();
    }
    mTransferId = TakeHTTPTransferId();
    mLastReportedCode = RESULT_NOT_STARTED;
    // A worker that has not ended yet keeps its old job; this transfer starts afresh.
    mJob = std::make_shared<Job>();
    mURL.clear();
    mPath.clear();
}

void HTTPTransfer::Abort()
{
    mJob->mExiting = true;
    mJob->mAbort = true;
    if (!mJob->mRunning && mJob->mPending) {
        // No worker (a played demo): nothing else will end it.
        mJob->SetResult(RESULT_ABORTED);
        mJob->mPending = false;
    }
}

void HTTPTransfer::PrepareTransfer(const std::string& url)
{
    Reset();
    mTransferId = TakeHTTPTransferId();
    mURL = url;
    mJob->SetResult(RESULT_NOT_COMPLETED);
    mPort = 80;
    mProtocol.clear();

    std::size_t host_start = 0;
    const std::size_t slashes = url.find("//");
    if (slashes != std::string::npos) {
        mProtocol = url.substr(0, slashes > 0 ? slashes - 1 : 0);
        host_start = slashes + 2;
    }
    const std::size_t slash = url.find('/', host_start);
    if (slash == std::string::npos) {
        mHost = url.substr(host_start);
        mPath.assign(1, '/');  // (not = "/": a false GCC 12 -Wrestrict warning)
    } else {
        mHost = url.substr(host_start, slash - host_start);
        mPath = url.substr(slash);
    }
    const std::size_t colon = mHost.find(':');
    if (colon != std::string::npos) {
        mPort = std::atoi(mHost.c_str() + colon + 1);
        mHost.erase(colon);
    }
}

void HTTPTransfer::SendRequest(const std::string& url, const std::string& request)
{
    PrepareTransfer(url);
    mJob->mPending = true;
    // Loading mode is neither recorded nor replayed: a transfer started in it runs live.
    if (kit_app_instance && kit_app_instance->IsDemoPlaying())
        return;  // the status comes from the demo
    StartWorker(request);
}

void HTTPTransfer::StartWorker(const std::string& request)
{
    std::shared_ptr<Job> job = mJob;
    job->mId = mTransferId;
    job->mHost = mHost;
    job->mPort = mPort;
    job->mRequest = request;
    job->mConnectTimeout = mConnectTimeout;
    job->mTotalTimeout = mTotalTimeout;
    job->mRunning = true;
    try {
        std::thread([job] { job->Run(); }).detach();
    } catch (const std::system_error&) {
        job->Fail(RESULT_SOCKET_ERROR);
        job->mPending = false;
        job->mRunning = false;
    }
}

void HTTPTransfer::WaitForCompletion()
{
    KitAppBase* app = kit_app_instance;
    while (mJob->mPending) {
        const int demo_at = app ? app->mDemoBuffer.mReadBitPos : 0;
        UpdateStatus();
        if (!mJob->mPending)
            break;
        // Without a worker only the replay can end the transfer, and no update passes while we
        // wait: a pass that read nothing from the demo would be followed by the same for ever.
        if (!mJob->mRunning && (app ? app->mDemoBuffer.mReadBitPos : 0) == demo_at) {
            velto::log_line(velto::message_log, "http transfer ")
                << mTransferId << ": the replay holds no result for it" << std::endl;
            mJob->SetResult(RESULT_SOCKET_ERROR);
            mJob->mPending = false;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kOwnerSleepMs));
    }
    // A recording keeps the final status at this update, where the replay's wait reads it.
    UpdateStatus();
}

void HTTPTransfer::UpdateStatus()
{
    KitAppBase* app = kit_app_instance;
    if (!app)
        return;
    if (app->IsDemoPlaying()) {
        int code = 0;
        std::string content;
        if (!app->PlayDemoTransferStatus(mTransferId, code, content))
            return;
        {
            std::lock_guard<std::mutex> lock(mJob->mMutex);
            mJob->mResult = code;
            mJob->mContent = content;
        }
        mLastReportedCode = code;
        if (code != RESULT_NOT_COMPLETED && !mJob->mRunning)
            mJob->mPending = false;
    } else if (app->IsDemoRecording()) {
        int code = 0;
        std::string content;
        {
            std::lock_guard<std::mutex> lock(mJob->mMutex);
            code = mJob->mResult;
            if (code != mLastReportedCode && code != RESULT_NOT_COMPLETED) {
                // A demo string holds at most 65535 bytes: the recorded run goes on with what its
                // replay will see.
                Buffer packed;
                packed.WriteString(mJob->mContent);
                mJob->mContent = content = packed.ReadString();
            }
        }
        if (code == mLastReportedCode)
            return;
        app->RecordDemoTransferStatus(mTransferId, code, content);
        mLastReportedCode = code;
    }
}

int HTTPTransfer::GetResultCode() const { return mJob->Result(); }

std::string HTTPTransfer::GetContent() const
{
    std::lock_guard<std::mutex> lock(mJob->mMutex);
    return mJob->mContent;
}

int HTTPTransfer::GetContentLength() const
{
    std::lock_guard<std::mutex> lock(mJob->mMutex);
    return mJob->mContentLength;
}

bool HTTPTransfer::IsPending() const { return mJob->mPending; }

}  // namespace Kit
