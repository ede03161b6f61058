/*
 * Covers the plain ResourceManager and its helpers. A ResourceDesc builds its id from type, file
 * and options and is ordered by it; get reports a missing loader as a typed error, calls the
 * loader again on each request and uses the last loader registered. A PathLocalizer's path is
 * tried first, with the common path as the fallback for an empty result. FileWatch fires its
 * callback when the file is deleted, comes back or gets a new write time.
 */
#include "resources/fakes.h"
#include "resources/resource_manager.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

using namespace resources_test;
using velto::resources::FileWatch;
using velto::resources::MissingLoaderError;
using velto::resources::PathLocalizer;
using velto::resources::ResourceDescLess;
using velto::resources::ResourceManager;

TEST(ResourceDesc, TheIdJoinsTypeFileAndOptions)
{
    const ResourceDesc image("kit::image", "data/a.png", "");
    EXPECT_EQ(image.id, "kit::image_f?_data/a.png_o?_");
    EXPECT_EQ(ResourceDesc("kit::font", "data/a.png", "").id, "kit::font_f?_data/a.png_o?_");
    EXPECT_EQ(ResourceDesc("a3d::animation", "x.a3d", "o").id, "a3d::animation_f?_x.a3d_o?_o");

    ResourceDesc read;  // as read from a file: the id is made again
    EXPECT_TRUE(read.id.empty());
    read.type = "kit::image";
    read.file = "data/a.png";
    // update_id has to be called once the fields are set by hand; until then the id stays empty.
    read.update_id();
    EXPECT_EQ(read.id, image.id);
}

TEST(ResourceDesc, DescriptorsOrderByTheirIdsBytewise)
{
    std::set<ResourceDesc, ResourceDescLess> set{
        {"t", "b", ""}, {"t", "a", "x"}, {"t", "a", ""}, {"t", "\xC3\xA9", ""}};
    std::vector<std::string> ids;
    for (const ResourceDesc& d : set)
        ids.push_back(d.id);
    // A prefix comes first; bytes above 0x7F sort after ASCII.
    EXPECT_EQ(ids, (std::vector<std::string>{"t_f?_a_o?_", "t_f?_a_o?_x", "t_f?_b_o?_", "t_f?_\xC3\xA9_o?_"}));
}

TEST(ResourceManager, AMissingLoaderThrowsItsTextAsARuntimeError)
{
    ResourceManager manager;
    try {
        manager.get("kit::movie", "a.ogv", "");
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        // The message is compared exactly as written, with the type name right after "type".
        EXPECT_STREQ(e.what(), "no loader for typekit::movie");
        // The object thrown is a MissingLoaderError, so callers can catch either it or
        // std::runtime_error.
        EXPECT_TRUE(dynamic_cast<const MissingLoaderError*>(&e));
    }
}

TEST(ResourceManager, EveryGetBuildsANewResourceAndALaterLoaderReplacesTheFirst)
{
    ResourceManager manager;
    auto first = boost::make_shared<FakeLoader>();
    auto second = boost::make_shared<FakeLoader>();
    manager.register_loader("t", first);
    // Two gets of the same descriptor give two distinct objects, each from a load of its own.
    EXPECT_NE(manager.get("t", "a", ""), manager.get("t", "a", ""));
    manager.register_loader("t", second);
    EXPECT_EQ(manager.loader("t"), second);
    manager.get("t", "b", "opt");
    // The first loader saw only the two "a" loads; "b" went to the loader that replaced it.
    EXPECT_EQ(first->loads().size(), 2u);
    EXPECT_EQ(second->loads(), (std::vector<std::string>{"b"}));
}

class MapLocalizer : public PathLocalizer {
public:
    // deleted counts destructions, so the test can see when the manager deletes its localizer.
    MapLocalizer(std::map<std::string, std::string> map, int* deleted) : map_(std::move(map)), deleted_(deleted) {}
    ~MapLocalizer() override { ++*deleted_; }
    std::string localize(const std::string& path) override
    {
        const auto it = map_.find(path);
        // Paths missing from the map come back unchanged, which the manager takes as nothing to
        // localise.
        return it == map_.end() ? path : it->second;
    }

private:
    std::map<std::string, std::string> map_;
    int* deleted_;
};

TEST(ResourceManager, AnEmptyLocalisedCopyFallsBackToTheCommonFileOnce)
{
    ResourceManager manager;
    auto loader = boost::make_shared<FakeLoader>();
    // From this loader, both the localised copy of a and the common b load empty.
    loader->empty_files = {"data/en/a.png", "data/b.png"};
    manager.register_loader("t", loader);
    int deleted = 0;
    // The manager takes ownership of the raw pointer, as the deletion count below shows.
    manager.set_path_localizer(new MapLocalizer({{"data/a.png", "data/en/a.png"}}, &deleted));

    const auto a = manager.get("t", "data/a.png", "");
    EXPECT_FALSE(a->is_empty());
    // The localised copy was empty, so the resource reports the common path it was loaded from
    // after the fallback.
    EXPECT_EQ(a->path(), "data/a.png");
    // Unchanged by the localiser: an empty result is not tried again.
    EXPECT_TRUE(manager.get("t", "data/b.png", "")->is_empty());
    EXPECT_EQ(loader->loads(), (std::vector<std::string>{"data/en/a.png", "data/a.png", "data/b.png"}));

    PathLocalizer* current = manager.path_localizer();
    // Setting the current localizer again must not delete it.
    manager.set_path_localizer(current);  // the same object stays
    EXPECT_EQ(deleted, 0);
    manager.set_path_localizer(nullptr);
    EXPECT_EQ(deleted, 1);
}

TEST(ResourceManager, ALoaderThatReturnsNothingGivesAnEmptyResource)
{
    class NullLoader : public velto::resources::ResourceLoader {
    public:
        // Returns a null pointer, to check that get puts an empty resource in its place.
        boost::shared_ptr<Resource> load(const std::string&, const std::string&) override { return {}; }
    };
    ResourceManager manager;
    manager.register_loader("t", boost::make_shared<NullLoader>());
    const auto resource = manager.get("t", "a", "o");
    ASSERT_TRUE(resource);
    EXPECT_TRUE(resource->is_empty());
    // The empty resource still carries the options that were asked for.
    EXPECT_EQ(resource->options(), "o");
}

TEST(FileWatch, ADeletedFileFiresOnceAndItsReturnFiresAgain)
{
    test_support::TempDir dir;
    const std::string path = dir.file("a.png");
    test_support::write_file(path, "one");
    int calls = 0;
    FileWatch watch;
    watch.set_callback([&] { ++calls; });
    watch.set_path(path);
    // set_path reads the current write time at once, so the first check sees no change.
    EXPECT_NE(watch.last_write_time(), 0u);
    watch.check();
    EXPECT_EQ(calls, 0);

    std::filesystem::remove(path);
    watch.check();
    EXPECT_EQ(calls, 1);
    // A missing file reads as write time 0; the next check sees 0 again and stays quiet.
    EXPECT_EQ(watch.last_write_time(), 0u);
    watch.check();
    EXPECT_EQ(calls, 1);

    test_support::write_file(path, "two");
    watch.check();
    // The file's return moves the time away from 0, which fires once more.
    EXPECT_EQ(calls, 2);

    // A changed time fires the newest call-back; an empty path watches nothing.
    int other = 0;
    watch.set_callback([&] { ++other; });
    // Setting the write time 5 s later makes it differ from the recorded one even where the file
    // system keeps times coarsely.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
    watch.check();
    EXPECT_EQ(other, 1);
    watch.set_path("");
    std::filesystem::remove(path);
    watch.check();
    // After set_path("") the removal goes unnoticed, so calls stays at 2 and other at 1.
    EXPECT_EQ(calls + other, 3);
}

}  // namespace
