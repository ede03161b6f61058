#include "resources/manager_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace resources_test;

class MemoryRule : public ManagerTest {
protected:
    // Requests n resources "<prefix>00".. of the given size through the current group.
    std::vector<std::string> load(const std::string& prefix, int n, std::uint32_t size)
    {
        std::vector<std::string> files;
        for (int i = 0; i < n; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "%s%02d", prefix.c_str(), i);
            loader->sizes[name] = size;
            get(name);
            files.push_back(name);
        }
        return files;
    }
    void load_into(const std::string& group, const std::string& file, std::uint32_t size, int priority)
    {
        loader->sizes[file] = size;
        grm.push_group_context(group);
        get(file);
        grm.pop_group_context();
        grm.request_group(group, priority);
    }
    std::vector<std::string> cached(const std::vector<std::string>& files) const
    {
        std::vector<std::string> left;
        for (const std::string& f : files)
            if (grm.is_loaded(id_of(f)))
                left.push_back(f);
        return left;
    }
    std::uint64_t total() const
    {
        velto::resources::MemoryInfo info;
        grm.memory_info(info);
        return info.total;
    }
};

TEST_F(MemoryRule, UnrequestedResourcesGoInIdOrderDownTo200MiB)
{
    const std::vector<std::string> files = load("a", 25, 10 * MiB);
    grm.ruler_pass();  // the cache changed: the rule runs
    EXPECT_EQ(cached(files), std::vector<std::string>(files.begin() + 5, files.end()));
    EXPECT_EQ(total(), 200u * MiB);
    grm.ruler_pass();  // nothing changed since: nothing more happens
    EXPECT_EQ(total(), 200u * MiB);
}

TEST_F(MemoryRule, InUseAndHeldResourcesStay)
{
    const std::vector<std::string> files = load("a", 25, 10 * MiB);
    boost::static_pointer_cast<FakeResource>(grm.get_loaded(id_of("a00")))->in_use = true;
    const boost::shared_ptr<Resource> held = grm.get_loaded(id_of("a01"));
    grm.clean_memory();
    std::vector<std::string> expected{"a00", "a01"};
    expected.insert(expected.end(), files.begin() + 7, files.end());
    EXPECT_EQ(cached(files), expected);
}

TEST_F(MemoryRule, EachPriorityIsReleasedDownToItsOwnLevel)
{
    load_into("p1", "x", 10 * MiB, 1);
    load_into("p2", "y", 500 * MiB, 2);
    grm.clean_memory();  // 510 MiB: priority 1 goes down to 450, priority 2 is within its 500
    EXPECT_EQ(cached({"x", "y"}), (std::vector<std::string>{"y"}));

    load_into("p1", "z", 20 * MiB, 1);
    grm.clean_memory();  // 520 MiB: z goes first, then y is within its level again
    EXPECT_EQ(cached({"y", "z"}), (std::vector<std::string>{"y"}));
}

TEST_F(MemoryRule, APriorityThreeResourceGoesOnlyAbove600MiB)
{
    load_into("top", "p", 100 * MiB, 3);
    loader->sizes["q"] = 490 * MiB;
    const boost::shared_ptr<Resource> q = get("q");  // held, so never released
    grm.clean_memory();
    EXPECT_TRUE(grm.is_loaded(id_of("p")));  // 590 MiB

    loader->sizes["r"] = 20 * MiB;
    const boost::shared_ptr<Resource> r = get("r");
    grm.clean_memory();  // 610 MiB, and nothing of lower priority can go
    EXPECT_FALSE(grm.is_loaded(id_of("p")));
    EXPECT_EQ(total(), 510u * MiB);
}

TEST_F(MemoryRule, AResourceBelongsToItsHighestPriorityGroup)
{
    // "s" is in a release group and in a priority-2 group: it stays at 250 MiB.
    load_into("keep", "s", 250 * MiB, 2);
    grm.get_or_create_group("old")->add_resource("t", "s", "");
    grm.release_group("old");
    grm.clean_memory();
    EXPECT_TRUE(grm.is_loaded(id_of("s")));
    grm.release_group("keep");
    grm.clean_memory();
    EXPECT_FALSE(grm.is_loaded(id_of("s")));
}

}  // namespace
