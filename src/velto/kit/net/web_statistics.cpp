/*
 * Main-thread side of the statistics client: events are composed with the session and game
 * counters, queued under the lock and capped, while start, update and finish drive the sender
 * thread and the state file. Update and finish do nothing until start has run, and finish then
 * runs once per start. Time is added in whole seconds, and every counter saturates rather than
 * wraps.
 */
#include "velto/kit/net/web_statistics.h"

#include "velto/files/paths.h"
#include "velto/io/io_block.h"
#include "velto/io/stream.h"
#include "velto/kit/net/detail/web_statistics_impl.h"
#include "velto/log/log.h"
#include "velto/time/profile.h"

#include <limits>
#include <type_traits>

namespace velto::kit::net {

namespace {

LogChannel& ws_log()
{
    static LogChannel channel("velto.ws", 4, 0);
    return channel;
}

// The counters come back from files a damaged disk may have filled with anything: one read at its
// type's limit stays there instead of wrapping.
template <typename Count>
void count_up(Count& count, std::type_identity_t<Count> by)
{
    // Checked before adding, since count + by could overflow: at max - 1, adding 3 gives max.
    count = count > std::numeric_limits<Count>::max() - by ? std::numeric_limits<Count>::max() : count + by;
}

}  // namespace

std::string WebStatistics::_Impl_::compose_event(const std::string& value) const
{
    // For example "session=3&game=1&stime=120&gtime=40&value=#new_game"; the sender escapes the
    // whole text later.
    return "session=" + std::to_string(session) + "&game=" + std::to_string(game) + "&stime=" + std::to_string(stime) +
           "&gtime=" + std::to_string(gtime) + "&value=" + value;
}

void WebStatistics::_Impl_::queue_event(const std::string& value)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    queue.push_back(compose_event(value));
    // At 1000 queued events a new one makes 1001, so the oldest goes and dropped rises by one.
    while (queue.size() > max_queued_events) {
        queue.pop_front();
        ++dropped;
    }
}

void WebStatistics::_Impl_::add_event_once(const std::string& value)
{
    if (!enabled)
        return;
    std::lock_guard<std::recursive_mutex> guard(lock);
    // The recursive lock lets queue_event take it again; for a duplicate value the insert fails
    // and nothing is queued.
    if (sent_once.insert(value).second)
        queue_event(value);
}

WebStatistics::WebStatistics(const TickSource* ticks) : impl_(std::make_unique<_Impl_>(ticks))
{
    impl_->hardware_probe = &hardware_event_value;
}

WebStatistics::~WebStatistics()
{
    // A sender may still run when finish returns early; abort cuts its transfer short and the join
    // waits for it before the state goes away.
    finish();
    impl_->abort = true;
    impl_->join_sender();
}

void WebStatistics::set_title(const std::string& title) { impl_->title = title; }
void WebStatistics::set_publisher(const std::string& publisher) { impl_->publisher = publisher; }
void WebStatistics::set_version(const std::string& version) { impl_->version = version; }
void WebStatistics::set_language(const std::string& language) { impl_->language = language; }
void WebStatistics::set_host(const std::string& host) { impl_->host = host; }

void WebStatistics::set_time_limits(long connect_ms, long post_ms, long exit_wait_ms)
{
    impl_->connect_ms = connect_ms;
    impl_->post_ms = post_ms;
    impl_->exit_wait_ms = exit_wait_ms;
}

// An empty function makes start skip the hardware event.
void WebStatistics::set_hardware_probe(boost::function<std::string()> probe) { impl_->hardware_probe = probe; }

void WebStatistics::start(const std::string& state_path)
{
    _Impl_& s = *impl_;
    s.finished = false;
    s.state_path = state_path;
    // The stored session count is loaded before it is raised, so each run counts one more than the
    // last.
    s.load_state();
    {
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        count_up(s.session, 1);
    }
    add_event("#start");
    if (s.hardware_probe)
        add_event_once(s.hardware_probe());
    // libcurl is set up before the first sender thread, and only when there is a host to post to.
    if (!s.host.empty() && !s.curl)
        s.curl = std::make_unique<CurlGlobal>();
    s.started = true;
    s.start_sender();
    log_line(ws_log(), "User id: ") << s.user_id << std::endl;
}

void WebStatistics::add_event(const std::string& value)
{
    if (impl_->enabled)
        impl_->queue_event(value);
}

void WebStatistics::add_event_once(const std::string& value) { impl_->add_event_once(value); }

void WebStatistics::new_game()
{
    count_up(impl_->game, 1);
    impl_->gtime = 0;
    add_event("#new_game");
}

void WebStatistics::heatmap(const std::string& group, const std::string& location, std::int32_t x, std::int32_t y)
{
    add_event("#heatmap&group=" + group + "&location=" + location + "&x=" + std::to_string(x) +
              "&y=" + std::to_string(y));
}

void WebStatistics::update()
{
    _Impl_& s = *impl_;
    if (!s.enabled || !s.started)
        return;
    // add_event_once keeps this to one "#hour", as sent_once is saved with the state.
    if (total_time() > 4200)
        s.add_event_once("#hour");
    if (s.flush_timer.elapsed_ms() > 300000) {
        s.flush_timer.restart(0);
        // Returns at once when a sender still runs, there is no host or the queue is empty.
        s.start_sender();
    }
    const std::int64_t seconds = s.clock.elapsed_ms() / 1000;
    if (seconds > 0) {
        count_up(s.stime, seconds);
        // Game time runs only once a game exists, from new_game or a loaded game.
        if (s.game != 0)
            count_up(s.gtime, seconds);
        {
            std::lock_guard<std::recursive_mutex> guard(s.lock);
            // The sender thread saves total_time, so it changes only under the lock.
            count_up(s.total_time, seconds);
        }
        // The part below one second carries over to the next update.
        s.clock.restart(s.clock.elapsed_ticks() - seconds * performance_frequency());
    }
}

void WebStatistics::finish()
{
    _Impl_& s = *impl_;
    if (s.finished || !s.started)
        return;
    ProfileScope scope("WebStatistics::finish()");
    s.finished = true;
    add_event("#exit");
    s.save_state();
    s.start_sender();
    // On a timeout, abort makes the transfer's progress check end it, so the join below stops
    // blocking.
    if (!s.wait_for_sender(s.exit_wait_ms)) {
        log_line(warning_log, "The statistics server did not answer in time; the events stay queued") << std::endl;
        s.abort = true;
    }
    s.join_sender();
    // Cleared so that a later sender is not stopped at once.
    s.abort = false;
}

void WebStatistics::set_enabled(bool enabled) { impl_->enabled = enabled; }

void WebStatistics::save_ingame_data(io::OStream& out) const
{
    io::write_io_block_version(out, 0);
    io::write_pod32(out, impl_->game);
    // The game count in 4 bytes, the game time in 8; load_ingame_data reads them in this order.
    io::write_pod8(out, impl_->gtime);
}

void WebStatistics::load_ingame_data(io::IStream& in)
{
    io::read_io_block_version(in, "ws_ingame_data", 0);
    io::read_pod32(in, impl_->game);
    io::read_pod8(in, impl_->gtime);
}

std::vector<std::string> WebStatistics::queued_events() const
{
    std::lock_guard<std::recursive_mutex> guard(impl_->lock);
    // A copy taken under the lock, since the sender pops from the front meanwhile.
    return {impl_->queue.begin(), impl_->queue.end()};
}

const std::string& WebStatistics::user_id() const { return impl_->user_id; }

std::int32_t WebStatistics::session() const
{
    std::lock_guard<std::recursive_mutex> guard(impl_->lock);
    return impl_->session;
}

std::int64_t WebStatistics::total_time() const
{
    std::lock_guard<std::recursive_mutex> guard(impl_->lock);
    return impl_->total_time;
}

bool WebStatistics::sender_running() const { return impl_->sender_running; }

WebStatistics& web_statistics()
{
    // The client finishes at program exit (also when a second copy of the program ends inside its
    // start-up) and profiles that work: the profiler's records are made first, so that they are
    // destroyed after the client.
    static const bool profiler_ready = [] {
        ProfileScope scope("web_statistics");
        return true;
    }();
    static_cast<void>(profiler_ready);
    static WebStatistics instance;
    return instance;
}

}  // namespace velto::kit::net
