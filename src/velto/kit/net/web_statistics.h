#pragma once
// The anonymous usage statistics client. Events are short texts queued in memory and in the
// state file "ws.dat" (the queue, the values queued once, the user id, the total time and the
// session count) and posted in batches of up to 250 from a worker thread to "/ws/ws.php" on the
// configured host. Without a host every event stays queued and nothing connects. Events that
// were not delivered stay queued for a later batch or a later run; the queue keeps the newest
// 1000 events.
//
//   auto& ws = velto::kit::net::web_statistics();
//   ws.set_host(configured_host);                  // before start; empty connects nowhere
//   ws.set_title("Petalines"); ...
//   ws.start(user_folder + "/ws.dat");            // queues "#start" and the hardware event
//   ws.update();                                   // every application update (main thread)
//   ws.finish();                                   // at exit: "#exit", save, a bounded wait
//
// Everything but the sender runs on the main thread.
#include <boost/function.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velto {
class TickSource;
namespace io {
class IStream;
class OStream;
}  // namespace io
}  // namespace velto

namespace velto::kit::net {

class WebStatistics {
public:
    static constexpr std::size_t max_queued_events = 1000;
    static constexpr std::size_t max_events_per_post = 250;
    static constexpr std::size_t post_body_limit = 10000;

    // Both clocks read the performance counter, or `ticks` (which must outlive the client).
    explicit WebStatistics(const TickSource* ticks = nullptr);
    // Finishes the client when that has not happened yet.
    ~WebStatistics();
    WebStatistics(const WebStatistics&) = delete;
    WebStatistics& operator=(const WebStatistics&) = delete;

    // The values at the head of every post; set before start.
    void set_title(const std::string& title);
    void set_publisher(const std::string& publisher);
    void set_version(const std::string& version);
    void set_language(const std::string& language);
    // Host (with an optional ":port") serving "/ws/ws.php"; set before start. Empty, the default,
    // keeps every event queued locally.
    void set_host(const std::string& host);
    // Limits in milliseconds: the connection, one whole post, and the wait of finish for the
    // sender before it is told to give up.
    void set_time_limits(long connect_ms, long post_ms, long exit_wait_ms);
    // The hardware event's value; the machine's own description unless replaced.
    void set_hardware_probe(boost::function<std::string()> probe);

    // Loads or creates the state file, counts the session, queues "#start" and the hardware
    // event, and starts the sender.
    void start(const std::string& state_path);
    void add_event(const std::string& value);
    // Queues the value unless it was queued through this call before (in any run).
    void add_event_once(const std::string& value);
    void new_game();
    void heatmap(const std::string& group, const std::string& location, std::int32_t x, std::int32_t y);
    // Every application update: counts time, queues "#hour" once past 4200 s in all and starts
    // the sender every 300 s.
    void update();
    // Once, after start: queues "#exit", saves the state, starts the sender and waits for it no
    // longer than the exit wait (then a transfer still running is cut short).
    void finish();
    // While disabled nothing is queued and update counts no time.
    void set_enabled(bool enabled);

    // The game counters inside a saved game.
    void save_ingame_data(io::OStream& out) const;
    void load_ingame_data(io::IStream& in);

    std::vector<std::string> queued_events() const;
    const std::string& user_id() const;
    std::int32_t session() const;
    std::int64_t total_time() const;
    bool sender_running() const;

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

// The process-wide client, built on first use and finished at program exit.
WebStatistics& web_statistics();

// Keeps ASCII letters, digits and ~ ! * ( ) '; every other byte becomes "%" and two lower-case
// hexadecimal digits.
std::string url_escape(std::string_view text);

// The user id made from a GUID's braced upper-case text: the first 8 bytes of its MD5 digest as
// 16 lower-case hexadecimal digits.
std::string user_id_from_guid_text(std::string_view guid_text);

// "#hardware&lx=W&ly=H&mem=M&cores=C&os=A.B" for this machine.
std::string hardware_event_value();

}  // namespace velto::kit::net
