#pragma once
// The statistics client's private state, shared by its main-thread part and its sender thread.
#include "velto/kit/net/curl_global.h"
#include "velto/kit/net/web_statistics.h"
#include "velto/time/stopwatch.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace velto::kit::net {

struct WebStatistics::_Impl_ {
    explicit _Impl_(const TickSource* ticks) : flush_timer(ticks), clock(ticks) {}

    // Guards queue, sent_once, dropped, total_time, session and the writing of the state file.
    mutable std::recursive_mutex lock;
    std::deque<std::string> queue;
    std::set<std::string> sent_once;
    // Events dropped from the front of a full queue, so the sender removes only what it posted.
    std::uint64_t dropped = 0;
    std::string user_id;
    std::int32_t session = 0;
    std::int32_t game = 0;
    std::int64_t gtime = 0;
    std::int64_t stime = 0;
    std::int64_t total_time = 0;
    std::string title, publisher, language, version;
    std::string state_path;
    std::string host;
    long connect_ms = 5000;
    long post_ms = 15000;
    long exit_wait_ms = 16000;
    boost::function<std::string()> hardware_probe;
    Stopwatch flush_timer;
    Stopwatch clock;
    bool finished = true;
    bool enabled = true;
    bool started = false;

    // libcurl stays set up while a sender may run.
    std::unique_ptr<CurlGlobal> curl;
    std::thread sender;
    std::atomic<bool> sender_running{false};
    // Tells a running transfer to give up.
    std::atomic<bool> abort{false};
    std::mutex done_mutex;
    std::condition_variable done;

    std::string compose_event(const std::string& value) const;
    // Appends under the lock, dropping the oldest events beyond the cap.
    void queue_event(const std::string& value);
    void add_event_once(const std::string& value);
    void load_state();
    void save_state();
    void start_sender();
    void sender_thread();
    // Waits for a sender to end; false when it still runs after `ms` milliseconds.
    bool wait_for_sender(long ms);
    void join_sender();
};

}  // namespace velto::kit::net
