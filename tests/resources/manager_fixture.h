#pragma once
// A group resource manager started without threads and without state file, with the fake loader
// under the type "t" and a clock moved by hand: the test drives the ruler and the loader steps.
#include "resources/fakes.h"

#include <gtest/gtest.h>

namespace resources_test {

class ManagerTest : public ::testing::Test {
protected:
    ManagerTest()
    {
        grm.set_clock(&clock);
        grm.set_threads_enabled(false);
        grm.set_loader_count(1);
        grm.register_loader("t", loader);
    }
    void start() { grm.start("", "", 0); }
    void SetUp() override { start(); }

    boost::shared_ptr<Resource> get(const std::string& file) { return grm.get("t", file, ""); }
    // The files loaded by load_step until it finds no job.
    std::vector<std::string> run_loader_steps()
    {
        const std::size_t before = loader->loads().size();
        while (grm.load_step()) {
        }
        const std::vector<std::string> all = loader->loads();
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    }
    std::vector<std::string> files_of(const std::string& group) const
    {
        std::vector<std::string> files;
        for (const ResourceDesc& desc : grm.find_group(group)->resources())
            files.push_back(desc.file);
        return files;
    }

    FakeClock clock;
    boost::shared_ptr<FakeLoader> loader = boost::make_shared<FakeLoader>();
    GroupResourceManager grm;
};

}  // namespace resources_test
