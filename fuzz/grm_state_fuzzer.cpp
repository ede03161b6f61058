// The group resource manager's state file ("grm.dat"): the input is read as the state file of a
// manager (threads off) whose groups "menu" and "logo" are then requested, waited for and loaded
// step by step, and whose state is written and read again.
#include "fuzz_support.h"
#include "resources/group_resource_manager.h"

#include <boost/make_shared.hpp>

namespace {

using velto::resources::GroupResourceManager;
using velto::resources::Resource;

class Loader : public velto::resources::ResourceLoader {
public:
    boost::shared_ptr<Resource> load(const std::string& path, const std::string& options) override
    {
        return boost::make_shared<Resource>(path, options);
    }
};

// The content key the seeds carry.
constexpr int content_key = 7;

}  // namespace

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = fuzz::write_input(data, size, "grm.dat");
    GroupResourceManager manager;
    manager.set_threads_enabled(false);
    manager.register_loader("t", boost::make_shared<Loader>());
    manager.start(path, "", content_key);
    manager.request_group("menu", 2);
    manager.add_wait_group("logo");
    velto::resources::UrgentLoadInfo info;
    manager.queue_urgent_groups(&info);
    manager.ruler_pass();
    for (int step = 0; step < 16 && manager.load_step(); ++step) {
    }
    (void)manager.get_progress();
    manager.get("t", "extra", "");
    manager.release_group("menu");
    manager.ruler_pass();
    manager.save_state();
    manager.load_state(path);
    manager.shutdown();
    return 0;
}
