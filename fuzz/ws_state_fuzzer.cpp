// The statistics client's state file ("ws.dat"): the input is the file a client starts from.
// Whatever it holds, the client keeps at most 1000 events and a 16-digit user id, and the file
// it writes back starts the next client with the same id.
#include "fuzz_support.h"
#include "velto/kit/net/web_statistics.h"

#include <cstdlib>

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    using velto::kit::net::WebStatistics;
    const std::string& path = fuzz::write_input(data, size, "ws.dat");
    std::string id;
    {
        WebStatistics client;
        client.set_hardware_probe([] { return std::string("#hardware"); });
        client.start(path);
        id = client.user_id();
        if (id.size() != 16 || client.queued_events().size() > WebStatistics::max_queued_events)
            std::abort();
        client.finish();
    }
    WebStatistics again;
    again.set_hardware_probe([] { return std::string("#hardware"); });
    again.start(path);
    if (again.user_id() != id)
        std::abort();
    again.finish();
    return 0;
}
