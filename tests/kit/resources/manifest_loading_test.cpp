// Groups of a resource manifest loaded through the application: images and fonts from the group
// resource manager's resources, alpha files applied, sounds through the sound manager.
#include "kit/app/app_test_fixture.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/resources/image_files.h"
#include "kit/resources/image_link_cache.h"
#include "kit/resources/resource_font.h"
#include "kit/resources/resource_image.h"
#include "kit/resources/resource_manager.h"
#include "kit/sound/dsound_manager.h"
#include "kit/text/image_font.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Writes a picture whose pixels the function gives.
void save_pixels(const std::string& path, int width, int height, const std::function<std::uint32_t(int, int)>& pixel)
{
    // Creates the file's folder first so that nested paths can be written.
    resource_test::make_folder_of(path);
    ImageLib::Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.GetBits()[y * width + x] = pixel(x, y);
    // ASSERT_TRUE is allowed here because the function returns void.
    ASSERT_TRUE(ImageLib::SavePngFile(path, image));
}

// Records what the resource manager asks of the sound manager.
class RecordingSounds : public Kit::DSoundManager {
public:
    // Only the overridden calls below are exercised, so no device is needed.
    RecordingSounds() : DSoundManager(nullptr, false) {}
    bool LoadSound(Kit::SoundId id, const std::string& name) override
    {
        calls.push_back("load " + std::to_string(id) + " " + name);
        // The name "broken" fails to load. The last sound test uses it.
        return name != "broken";
    }
    // Every request gets the same id. Setting free_id to -1 makes the resource manager report that
    // it is out of ids.
    Kit::SoundId GetFreeSoundId() override { return free_id; }
    bool SetBaseVolume(Kit::SoundId id, double volume) override
    {
        calls.push_back("volume " + std::to_string(id) + " " + std::to_string(volume));
        return true;
    }
    bool SetBasePan(Kit::SoundId id, int pan) override
    {
        calls.push_back("pan " + std::to_string(id) + " " + std::to_string(pan));
        return true;
    }
    std::vector<std::string> calls;
    int free_id = 7;
};

// Exposes the manifest's image entries so that tests can see whether an image got loaded. at()
// throws for an id that is not in the manifest.
class Records : public Kit::ResourceManager {
public:
    explicit Records(Kit::KitAppBase* app) : ResourceManager(app) {}
    ImageRes* image(const std::string& id) { return static_cast<ImageRes*>(mImageMap.at(id)); }
};

class ManifestLoading : public ::testing::Test {
protected:
    ManifestLoading()
    {
        // The manifests here can reach the shared link cache, so each test starts with it empty.
        Kit::ImageLinkCache::Clear();
        // Loaded images keep their uncompressed pixel arrays, which pixel() reads directly.
        app.mPurgeBits = false;
        // The group resource manager is set up before the loaders are registered;
        // get_image_resource and get_font_resource resolve through it.
        app_test::use_group_resource_manager(app);
        app.RegisterResourceLoaders();
        // The test keeps its own pointer so that it can read the recorded calls.
        app.mSoundManager = sounds = new RecordingSounds;
    }
    ~ManifestLoading() override { Kit::ImageLinkCache::Clear(); }

    // Reads a manifest of one group "G" with the given elements, the folder as default path.
    void manifest(const std::string& elements)
    {
        // SetDefaults makes the temporary folder the base for the elements' relative paths.
        test_support::write_file(dir.file("resources.xml"),
                                 "<ResourceManifest><Resources id=\"G\">\n<SetDefaults path=\"" + dir.path().string() +
                                     "\"/>\n" + elements + "\n</Resources></ResourceManifest>");
        ASSERT_TRUE(m.LoadManifest(dir.file("resources.xml"))) << m.GetErrorText();
    }
    std::uint32_t pixel(const Kit::ImagePtr& image, int x, int y)
    {
        // Assumes the loaded image is a MemoryImage, which the loaders here produce for plain
        // files.
        auto* memory = static_cast<Kit::MemoryImage*>(image.get());
        return memory->GetBits()[y * image->GetWidth() + x];
    }

    test_support::TempDir dir;
    // Declared before app so that, in member order, the temporary user data is in place before
    // TestApp is constructed.
    struct UserData {
        UserData() { app_test::use_temporary_user_data(); }
    } user_data;
    app_test::TestApp app;
    RecordingSounds* sounds;
    // Built last, once app exists.
    Records m{&app};
};

TEST_F(ManifestLoading, TheAlphaImageAndTheAlphaGridGiveTheImageItsAlpha)
{
    save_pixels(dir.file("strip.png"), 4, 2, [](int x, int y) { return resource_test::pixel_at(x, y); });
    // The alpha file's low byte becomes the image's alpha. At x=3, y=1 that is 3*16+1 = 0x31.
    save_pixels(dir.file("strip_a.png"), 4, 2, [](int x, int y) { return 0xFF000000u | (x * 16 + y); });
    save_pixels(dir.file("cells.png"), 4, 2, [](int x, int y) { return resource_test::pixel_at(x, y, 1); });
    // One 2 x 2 alpha cell, repeated over each cell of the image.
    save_pixels(dir.file("cell.png"), 2, 2, [](int x, int y) { return 0xFF000000u | (0x40 + x * 2 + y); });
    manifest("<Image id=\"STRIP\" path=\"strip.png\" alphaimage=\"strip_a.png\" cols=\"2\" anim=\"once\"/>\n"
             "<Image id=\"CELLS\" path=\"cells.png\" alphagrid=\"cell.png\" cols=\"2\"/>");
    ASSERT_TRUE(m.LoadResources("G")) << m.GetErrorText();

    const Kit::ImagePtr strip = m.GetImageThrow("STRIP");
    // The manifest image is the same object that a request by path returns, so the alpha was
    // applied to the shared image.
    EXPECT_EQ(strip, Kit::get_image_resource(dir.file("strip.png")));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixel(strip, x, y), (resource_test::pixel_at(x, y) & 0xFFFFFF) | std::uint32_t(x * 16 + y) << 24);
    EXPECT_EQ(strip->mNumCols, 2);
    ASSERT_TRUE(strip->mAnimInfo);
    EXPECT_EQ(strip->mAnimInfo->mAnimType, Kit::AnimType_Once);

    // Each 2 x 2 cell takes the grid's alpha at the same place in the cell.
    const Kit::ImagePtr cells = m.GetImageThrow("CELLS");
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixel(cells, x, y) >> 24, 0x40u + (x % 2) * 2 + y) << x << "," << y;
    // Without an anim attribute no AnimInfo is made.
    EXPECT_FALSE(cells->mAnimInfo);
}

TEST_F(ManifestLoading, ASecondIdForTheSameImageDoesNotApplyItsAlphaAgain)
{
    save_pixels(dir.file("a.png"), 2, 1, [](int x, int y) { return resource_test::pixel_at(x, y); });
    save_pixels(dir.file("alpha_1.png"), 2, 1, [](int, int) { return 0xFF000011u; });
    save_pixels(dir.file("alpha_2.png"), 2, 1, [](int, int) { return 0xFF000022u; });
    manifest("<Image id=\"FIRST\" path=\"a.png\" alphaimage=\"alpha_1.png\"/>\n"
             "<Image id=\"SECOND\" path=\"a.png\" alphaimage=\"alpha_2.png\"/>");
    ASSERT_TRUE(m.LoadResources("G")) << m.GetErrorText();
    // Both ids name one shared image.
    EXPECT_EQ(m.GetImageThrow("SECOND"), m.GetImageThrow("FIRST"));
    // The alpha is still 0x11 from alpha_1.png; the second id's alpha file did not touch the image
    // again.
    EXPECT_EQ(pixel(m.GetImageThrow("FIRST"), 1, 0) >> 24, 0x11u);
}

TEST_F(ManifestLoading, AnAlphaFileOfAnotherSizeStopsTheGroupAfterStoringTheImage)
{
    // A 4 x 2 image with a 2 x 2 alpha image: the sizes differ.
    save_pixels(dir.file("a.png"), 4, 2, [](int x, int y) { return resource_test::pixel_at(x, y); });
    save_pixels(dir.file("small.png"), 2, 2, [](int, int) { return 0xFF000011u; });
    save_pixels(dir.file("b.png"), 1, 1, [](int, int) { return 0xFF000000u; });
    manifest("<Image id=\"A\" path=\"a.png\" alphaimage=\"small.png\"/>\n<Image id=\"B\" path=\"b.png\"/>");
    EXPECT_FALSE(m.LoadResources("G"));
    EXPECT_EQ(m.GetErrorText(),
              "AlphaImage size mismatch between " + dir.file("a.png") + " and " + dir.file("small.png"));
    // Image A was stored before its alpha failed.
    EXPECT_TRUE(m.image("A")->mImage);
    // Loading stopped at A, so B was never loaded.
    EXPECT_FALSE(m.image("B")->mImage);
    EXPECT_FALSE(m.IsGroupLoaded("G"));

    // A grid cell of 1 x 2 pixels is wanted; the failure stops the group at its next step.
    save_pixels(dir.file("c.png"), 4, 2, [](int x, int y) { return resource_test::pixel_at(x, y); });
    // A separate manager for group H keeps A's error out of this check.
    Records grid(&app);
    // Four columns on a 4-pixel-wide image make cells 1 x 2, which the 2 x 2 grid does not match.
    // The paths are absolute, so no defaults are needed.
    test_support::write_file(dir.file("grid.xml"), "<ResourceManifest><Resources id=\"H\"><Image id=\"C\" path=\"" +
                                                       dir.file("c.png") + "\" alphagrid=\"" + dir.file("small.png") +
                                                       "\" cols=\"4\"/></Resources></ResourceManifest>");
    ASSERT_TRUE(grid.LoadManifest(dir.file("grid.xml")));
    EXPECT_FALSE(grid.LoadResources("H"));
    EXPECT_EQ(grid.GetErrorText(),
              "GridAlphaImage size mismatch between " + dir.file("c.png") + " and " + dir.file("small.png"));
}

TEST_F(ManifestLoading, MissingFilesAreErrors)
{
    const struct {
        std::string element;
        std::string error;
    } cases[] = {
        {"<Image id=\"I\" path=\"none.png\"/>", "Failed to load image: " + dir.file("none.png")},
        {"<Font id=\"F\" path=\"none.txt\"/>", "Failed to load font: " + dir.file("none.txt")},
        {"<Font id=\"R\" path=\"!ref:OTHER\"/>", "Ref font not found: OTHER"},
        {"<Sound id=\"S\" path=\"!program\"/>", ""},  // supplied by the program: never loaded
    };
    for (const auto& c : cases) {
        // A fresh manager per case keeps one case's error text out of the next.
        Records fresh(&app);
        test_support::write_file(dir.file("one.xml"), "<ResourceManifest><Resources id=\"G\"><SetDefaults path=\"" +
                                                          dir.path().string() + "\"/>" + c.element +
                                                          "</Resources></ResourceManifest>");
        ASSERT_TRUE(fresh.LoadManifest(dir.file("one.xml")));
        // Loading succeeds exactly when no error is expected. The "!program" sound gives neither a
        // load call nor an error.
        EXPECT_EQ(fresh.LoadResources("G"), c.error.empty()) << c.element;
        EXPECT_EQ(fresh.GetErrorText(), c.error);
    }
}

// One glyph 'a', 3 x 4 pixels.
const char* const kFontDescription = "SetDefaultPointSize 12;\n"
                                     "CreateLayer Main;\n"
                                     "LayerSetImage Main 'glyphs.png';\n"
                                     "LayerSetAscent Main 4;\n"
                                     "LayerSetImageMap Main ('a') ((0 0 3 4));\n"
                                     "LayerSetCharWidths Main ('a') (4);\n";

TEST_F(ManifestLoading, AFontDescribedInTheFontLanguageLoadsThroughTheManifestAndDraws)
{
    const std::uint32_t white = 0xFFFFFFFF;
    // An all-white glyph image, so each glyph pixel draws with full alpha.
    resource_test::save_png(dir.file("fonts/glyphs.png"), 3, 4, 0, &white);
    resource_test::save_text(dir.file("fonts/small.txt"), kFontDescription);
    // The tags mix a comma and a tab. SAME names the folder in capitals and with a backslash.
    manifest("<Font id=\"SMALL\" path=\"fonts/small.txt\" tags=\"bold,\tshadow\"/>\n"
             "<Font id=\"SAME\" path=\"FONTS\\small.txt\"/>\n"
             "<Font id=\"REF\" path=\"!ref:SMALL\"/>");
    ASSERT_TRUE(m.LoadResources("G")) << m.GetErrorText();

    const Kit::FontPtr font = m.GetFontThrow("SMALL");
    // The manifest font is the one shared by its file path.
    EXPECT_EQ(font, Kit::get_font_resource(dir.file("fonts/small.txt")));
    EXPECT_EQ(m.GetFontThrow("REF"), font);
    EXPECT_EQ(m.GetFontThrow("SAME"), font);  // the same file, written otherwise
    auto* image_font = dynamic_cast<Kit::ImageFont*>(font.get());
    ASSERT_TRUE(image_font);
    // The tags come out upper-cased and stripped of the tab.
    EXPECT_EQ(image_font->mTagVector, (std::vector<std::wstring>{L"BOLD", L"SHADOW"}));
    // The character width is 4 per 'a', so "aa" is 8 wide, although each glyph is only 3 pixels.
    EXPECT_EQ(font->StringWidth(L"aa"), 8);

    Kit::MemoryImage target(&app);
    // 12 x 8 holds both glyphs, advanced 4 apart.
    target.Create(12, 8);
    Kit::Graphics g(&target);
    g.SetFont(font);
    g.SetColor(Kit::Color(255, 255, 255));
    g.DrawString(L"aa", 0, 6);
    // Counts pixels with non-zero alpha; the new target is expected to start transparent.
    int lit = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            lit += (target.GetBits()[y * 12 + x] >> 24) != 0 ? 1 : 0;
    EXPECT_EQ(lit, 2 * 3 * 4);  // two glyphs of 3 x 4 pixels
}

// A description cut short or emptied reads without a fault yet draws nothing: the font is refused,
// naming the file, rather than showing blank texts.
TEST_F(ManifestLoading, AFontDescriptionThatDrawsNothingIsRefused)
{
    const std::uint32_t white = 0xFFFFFFFF;
    resource_test::save_png(dir.file("fonts/glyphs.png"), 3, 4, 0, &white);
    const std::string whole = kFontDescription;
    // Cut after the n-th line.
    const auto lines = [&](int n) {
        // Walks past n newlines. lines(1) is just "SetDefaultPointSize 12;\n", and lines(5) stops
        // before the char widths. n must not exceed the six lines, since npos + 1 wraps to 0.
        std::size_t at = 0;
        for (int i = 0; i < n; ++i)
            at = whole.find('\n', at) + 1;
        return whole.substr(0, at);
    };
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"emptied", ""},
        {"only the point size", lines(1)},
        {"no image map", lines(4)},
        {"no advances", lines(5)},
        {"zero advances", lines(5) + "LayerSetCharWidths Main ('a') (0);\n"},
    };
    // Numbers the files so that each case reads its own description.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A file of its own each time: fonts are shared by file name.
        const std::string file = "fonts/cut" + std::to_string(n++) + ".txt";
        resource_test::save_text(dir.file(file), c.text);
        // A fresh manager per case, so the group and its error text start clean.
        Records fresh(&app);
        test_support::write_file(dir.file("one.xml"), "<ResourceManifest><Resources id=\"G\"><SetDefaults path=\"" +
                                                          dir.path().string() + "\"/><Font id=\"F\" path=\"" + file +
                                                          "\"/></Resources></ResourceManifest>");
        ASSERT_TRUE(fresh.LoadManifest(dir.file("one.xml")));
        EXPECT_FALSE(fresh.LoadResources("G"));
        // Each cut version reads without a parse fault, yet the font is refused with the file
        // named.
        EXPECT_EQ(fresh.GetErrorText(), "Failed to load font: " + dir.file(file) + ": it defines no glyphs to draw");
    }
}

TEST_F(ManifestLoading, SoundsLoadThroughTheSoundManagerWithTheirVolumeAndPan)
{
    // The volume of -1 leaves the volume unset. SET sets both volume and pan.
    manifest("<Sound id=\"PLAIN\" path=\"plain\" volume=\"-1\"/>\n"
             "<Sound id=\"SET\" path=\"set\" volume=\"0.5\" pan=\"-200\"/>");
    ASSERT_TRUE(m.LoadResources("G")) << m.GetErrorText();
    // Sound paths are the default folder plus "/" plus the name, with no extension added.
    const std::string folder = dir.path().string() + "/";
    // PLAIN gets no volume call, and the pan of -200 is passed through as written.
    EXPECT_EQ(sounds->calls, (std::vector<std::string>{"load 7 " + folder + "plain", "load 7 " + folder + "set",
                                                       "volume 7 0.500000", "pan 7 -200"}));
    // Both sounds hold 7, because the recording manager hands out that id each time.
    EXPECT_EQ(m.GetSoundThrow("SET"), 7);
    EXPECT_EQ(m.GetSound("PLAIN"), 7);
    // An unknown id gives -1 rather than throwing.
    EXPECT_EQ(m.GetSound("NONE"), -1);

    // -1 from GetFreeSoundId stops the group before any load.
    sounds->free_id = -1;
    Records full(&app);
    test_support::write_file(
        dir.file("s.xml"), "<ResourceManifest><Resources id=\"G\"><Sound path=\"a\"/></Resources></ResourceManifest>");
    ASSERT_TRUE(full.LoadManifest(dir.file("s.xml")));
    EXPECT_FALSE(full.LoadResources("G"));
    EXPECT_EQ(full.GetErrorText(), "Out of free sound ids");

    sounds->free_id = 3;
    // No defaults here, so the name reaches LoadSound as just "broken", which fails.
    Records broken(&app);
    test_support::write_file(dir.file("b.xml"), "<ResourceManifest><Resources id=\"G\"><Sound path=\"broken\"/>"
                                                "</Resources></ResourceManifest>");
    ASSERT_TRUE(broken.LoadManifest(dir.file("b.xml")));
    EXPECT_FALSE(broken.LoadResources("G"));
    EXPECT_EQ(broken.GetErrorText(), "Failed to load sound: broken");
}

}  // namespace
