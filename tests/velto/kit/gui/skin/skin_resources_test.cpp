// The skin's resources: the manifests it reads, resources by id and group, images by file name
// with their cache, and frame tables.
#include "kit/resources/resource_image.h"
#include "kit/resources/resource_manager.h"
#include "resources/group_resource_manager.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/skin/skin_test_support.h"
#include "velto/kit/resources/animation_data.h"
#include "velto/kit/resources/skin_mode.h"
#include "velto/log_capture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace velto::kit;
using skin_test::ImageApp;
using velto::math::Dimensions2;

namespace {

std::string manifest(const std::string& group, const std::string& id, const std::string& path)
{
    return "<ResourceManifest><Resources id=\"" + group + "\"><Image id=\"" + id + "\" path=\"" + path +
           "\"/></Resources></ResourceManifest>";
}

using skin_test::error_of;

// Each test gets fresh files in its own temporary folder; the destructor puts back the
// process-wide settings (definitions file, language definitions file, skin mode) so that later
// tests see the defaults again.
class SkinResources : public ::testing::Test {
protected:
    SkinResources()
    {
        // The common manifest, read for every language, puts IMAGE_A in the Menu group.
        test_support::write_file(dir.file("resource.xml"), manifest("Menu", "IMAGE_A", "a.png"));
        // The name follows language_file_name for "de", so a Skin built with "de" finds this file
        // beside resource.xml.
        test_support::write_file(dir.file("resource_de.xml"), manifest("Menu", "IMAGE_B", "b.png"));
        // missing.png is left out of app.available below, so loading the Broken group fails.
        test_support::write_file(dir.file("broken.xml"), manifest("Broken", "IMAGE_C", "missing.png"));
        set_resource_definitions_file(dir.file("resource.xml"));
        // The manifests give bare file names, and the application finds exactly these two.
        app.available = {"a.png", "b.png"};
    }
    ~SkinResources() override
    {
        set_resource_definitions_file("properties/resources.xml");
        set_language_resource_definitions_file("");
        set_skin_mode(false);
    }

    test_support::TempDir dir;
    ImageApp app;
    // Members are built in declaration order, so app exists before the manager that is given its
    // address, and the manager is destroyed first.
    Kit::ResourceManager resources{&app};
};

TEST_F(SkinResources, TheLanguageManifestIsReadBesideTheCommonOne)
{
    // Building the skin with "de" reads both manifests into the Menu group, so after loading that
    // group both ids resolve and the manager records no error.
    Skin skin(&resources, "", "de");
    skin.load_resources("Menu");
    EXPECT_TRUE(skin.image("IMAGE_A"));
    EXPECT_TRUE(skin.image("IMAGE_B"));
    EXPECT_FALSE(resources.HadError());

    // A language without a manifest is no error; a damaged one stops the skin, naming the file.
    Kit::ResourceManager french(&app);
    {
        DefaultLogCapture log;
        // No resource_fr.xml exists, so the constructor neither throws nor logs anything.
        Skin without(&french, "", "fr");
        EXPECT_FALSE(french.HadError());
        EXPECT_EQ(log.text(), "");
        test_support::write_file(dir.file("resource_it.xml"),
                                 "<ResourceManifest><Resources id=\"M\"></Oops></ResourceManifest>");
        Kit::ResourceManager italian(&app);
        // The skin is built and destroyed inside the lambda. rfind with position 0 checks that the
        // message begins with the file's name; the manager itself reports no error, because the
        // failure is the document's own text.
        const std::string error = error_of([&] { Skin damaged(&italian, "", "it"); });
        EXPECT_EQ(error.rfind("Error loading " + dir.file("resource_it.xml") + ": ", 0), 0u) << error;
        EXPECT_FALSE(italian.HadError());
    }
    // A named language manifest replaces the derived one.
    set_language_resource_definitions_file(dir.file("broken.xml"));
    // A fresh manager, so counts from earlier skins do not add up. Menu holds one resource, so
    // resource_de.xml was not read once broken.xml was named.
    Kit::ResourceManager named(&app);
    Skin with_named(&named, "", "de");
    EXPECT_EQ(named.GetNumResources("Broken"), 1);
    EXPECT_EQ(named.GetNumResources("Menu"), 1);
}

TEST_F(SkinResources, ResourcesByIdThrowWhenNotLoaded)
{
    // Without load_resources the group is not in memory, so find_image answers null while image
    // throws and names the id.
    Skin skin(&resources, "", "en");
    EXPECT_FALSE(skin.find_image("IMAGE_A"));
    EXPECT_EQ(error_of([&] { skin.image("IMAGE_A"); }), "Image resource not found: IMAGE_A");
    EXPECT_EQ(error_of([&] { skin.font("FONT_X"); }), "Font resource not found: FONT_X");
    EXPECT_FALSE(skin.find_font("FONT_X"));
    // Load on demand finds what the manifest has.
    set_skin_mode(true);
    // In skin mode the same lookup loads what the manifest lists.
    EXPECT_TRUE(skin.find_image("IMAGE_A"));
}

TEST_F(SkinResources, AGroupThatFailsThrowsAndLogsTheManagersError)
{
    // broken.xml brings in the Broken group, whose only image the application cannot find.
    set_language_resource_definitions_file(dir.file("broken.xml"));
    Skin skin(&resources, "", "en");
    DefaultLogCapture log;
    const std::string message = error_of([&] { skin.load_resources("Broken"); });
    // The thrown text is the manager's own error text, which names the missing file, and the same
    // text is also written to the log.
    EXPECT_EQ(message, resources.GetErrorText());
    EXPECT_NE(message.find("missing.png"), std::string::npos) << message;
    EXPECT_NE(log.text().find(message), std::string::npos);
    set_skin_mode(true);
    // In skin mode the failing group throws nothing.
    EXPECT_EQ(error_of([&] { skin.load_resources("Broken"); }), "");
}

TEST_F(SkinResources, GetImageCachesAFailureUntilTheCacheIsCleared)
{
    // With no resource manager the lookups go to the application, whose asked list shows each path
    // it was given.
    Skin skin(nullptr, "", "en");
    EXPECT_FALSE(skin.get_image("data/ui/x.png"));
    // The language's copy first, then the name as given.
    EXPECT_EQ(app.asked, (std::vector<std::string>{"data/en/ui/x.png", "data/ui/x.png"}));
    // The file now exists, but the cached failure is returned and the application is not asked
    // again, so asked still holds 2 entries.
    app.available.insert("data/ui/x.png");
    EXPECT_FALSE(skin.get_image("data/ui/x.png"));
    EXPECT_EQ(app.asked.size(), 2u);
    // Without caching, a name is looked for on every call.
    EXPECT_FALSE(skin.get_image("data/ui/z.png", true));
    app.available.insert("data/ui/z.png");
    EXPECT_TRUE(skin.get_image("data/ui/z.png", true));
    // Clearing drops the cached failure, so x.png is looked up again and found, and then the found
    // image is cached and returned again.
    skin.clear_image_cache();
    const Kit::ImagePtr image = skin.get_image("data/ui/x.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(skin.get_image("data/ui/x.png"), image);
    // The language's copy wins when it exists.
    app.available.insert("data/en/ui/y.png");
    EXPECT_EQ(skin.get_image("data/ui/y.png")->mFilePath, "data/en/ui/y.png");
}

// Image resources of the group resource manager for the paths it knows; records every load.
class PathImages : public velto::resources::ResourceLoader {
public:
    // Every call is recorded and returns a resource, but only a known path gets an image, so an
    // unknown path yields a resource whose image is empty.
    boost::shared_ptr<velto::resources::Resource> load(const std::string& path, const std::string&) override
    {
        loaded.push_back(path);
        auto resource = boost::make_shared<Kit::ResourceImage>(path, "");
        if (available.count(path))
            resource->mImage = boost::make_shared<Kit::MemoryImage>(nullptr);
        return resource;
    }
    std::set<std::string> available;
    std::vector<std::string> loaded;
};

TEST_F(SkinResources, ImagesByPathAreNormalisedAndCachedWhenFound)
{
    // The application's group manager is replaced by one with threads turned off. That way each
    // load has finished when image_by_path returns, and the loaded list can be checked at once.
    app.DestroyGroupResourceManager();
    auto* group_resources = new velto::resources::GroupResourceManager;
    group_resources->set_threads_enabled(false);
    group_resources->start("", "", 0);
    app.mGroupResourceManager = group_resources;
    const auto images = boost::make_shared<PathImages>();
    images->available = {"data/ui/a.png"};
    group_resources->register_loader("kit::image", images);

    Skin skin(nullptr, "", "en");
    // An empty path returns null before any loader is asked.
    EXPECT_FALSE(skin.image_by_path(""));
    EXPECT_TRUE(images->loaded.empty());
    // Backslashes become slashes and the letters become lower case before loading, so the loader
    // sees data/ui/a.png once.
    const Kit::ImagePtr image = skin.image_by_path("Data\\UI\\A.PNG");
    ASSERT_TRUE(image);
    EXPECT_EQ(images->loaded, (std::vector<std::string>{"data/ui/a.png"}));
    EXPECT_EQ(skin.image_by_path("data/ui/a.png"), image);
    // The loader is asked, but the resource has no image, so the answer is null.
    EXPECT_FALSE(skin.image_by_path("data/ui/none.png"));
    skin.clear_path_cache();
    EXPECT_EQ(skin.image_by_path("data/ui/a.png"), image);
}

TEST_F(SkinResources, FrameTablesComeFromTheCompanionFileOrTheImagesGrid)
{
    Skin skin(nullptr, "", "en");
    AnimationOptimizedData stored;
    // Two frames are saved in the companion file that animation_data_file_name gives for cell.png,
    // with a frame size of 10 by 10.
    stored.set_frames({AnimationFrame{1, 2, 0, 0, 5, 5}, AnimationFrame{0, 0, 5, 0, 9, 4}}, AnimationFrameSize{10, 10});
    ASSERT_TRUE(stored.save(dir.file("cell_anim.dat")));

    // The table comes from cell_anim.dat beside cell.png. A second call with the same name returns
    // the same object.
    const AnimationDataPtr optimized = skin.named_animation_data(dir.file("cell.png"));
    ASSERT_TRUE(optimized);
    EXPECT_EQ(optimized->frame_count(), 2);
    EXPECT_EQ(optimized->frame(0), (AnimationFrame{1, 2, 0, 0, 5, 5}));
    EXPECT_EQ(skin.named_animation_data(dir.file("cell.png")), optimized);

    app.available.insert("data/strip.png");
    // strip.png has no companion file. The application's images are 8 by 4, and the single frame
    // takes that whole size.
    const AnimationDataPtr regular = skin.named_animation_data("data/strip.png");
    ASSERT_TRUE(regular);
    EXPECT_EQ(regular->frame_size(), (AnimationFrameSize{8, 4}));
    EXPECT_FALSE(skin.named_animation_data("data/none.png"));

    // 64 by 32 split into 4 columns and 2 rows gives 8 frames of 64/4 = 16 by 32/2 = 16.
    const AnimationDataPtr grid = skin.grid_animation_data("g", Dimensions2<int>(64, 32), Dimensions2<int>(4, 2));
    EXPECT_EQ(grid->frame_count(), 8);
    EXPECT_EQ(grid->frame_size(), (AnimationFrameSize{16, 16}));
    // The name "g" is cached, so different sizes still return the first table.
    EXPECT_EQ(skin.grid_animation_data("g", Dimensions2<int>(1, 1), Dimensions2<int>(1, 1)), grid);
    const AnimationDataPtr unnamed = skin.grid_animation_data("", Dimensions2<int>(4, 4), Dimensions2<int>(2, 2));
    // An empty name is not cached, and each call builds a new table.
    EXPECT_NE(skin.grid_animation_data("", Dimensions2<int>(4, 4), Dimensions2<int>(2, 2)), unnamed);
}

}  // namespace
