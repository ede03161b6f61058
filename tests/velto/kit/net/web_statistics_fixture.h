#pragma once
// What the statistics client's tests share: a hand-driven clock, a fixed hardware event, a
// client made with both, and a bounded wait for its sender.
#include "velto/files/paths.h"
#include "velto/kit/net/web_statistics.h"
#include "velto/time/stopwatch.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace ws_test {

constexpr const char* hardware = "#hardware&lx=1024&ly=768&mem=2048&cores=4&os=6.1";

class ManualTicks : public velto::TickSource {
public:
    std::int64_t now() const override { return ticks_; }
    void advance_ms(std::int64_t ms) { ticks_ += ms * velto::performance_frequency() / 1000; }

private:
    std::int64_t ticks_ = 1000000;
};

// A client on the given clock with the fixed hardware event and the head values of the game.
inline std::unique_ptr<velto::kit::net::WebStatistics> make_client(const ManualTicks& ticks,
                                                                   const std::string& host = {})
{
    auto client = std::make_unique<velto::kit::net::WebStatistics>(&ticks);
    client->set_hardware_probe([] { return std::string(hardware); });
    client->set_host(host);
    client->set_title("Petalines");
    client->set_publisher("Velto mark&Co");
    client->set_version("1.005");
    client->set_language("en");
    return client;
}

// Little-endian pieces of an expected or damaged state file.
struct Bytes {
    std::string data;
    // The object stream's header: its name and the flags word 2.
    Bytes& header()
    {
        data += "velto::io::Stream";
        return u32(2);
    }
    Bytes& u32(std::uint32_t v)
    {
        data.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
    Bytes& i64(std::int64_t v)
    {
        data.append(reinterpret_cast<const char*>(&v), 8);
        return *this;
    }
    Bytes& str(const std::string& s)
    {
        u32(static_cast<std::uint32_t>(s.size()));
        data += s;
        return *this;
    }
};

// True when the sender has ended within ten seconds.
inline bool sender_ended(const velto::kit::net::WebStatistics& client)
{
    for (int i = 0; i < 1000 && client.sender_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !client.sender_running();
}

}  // namespace ws_test
