/*
 * Checks that once image reading is routed through the pak layer, ImageLib loads pictures and
 * their companion alpha images from a mounted archive. The fixture saves ImageLib's current
 * file-function table, switches it with Kit::UsePakFilesForImages inside a fresh PakFolder, and
 * restores the saved table in TearDown. A second test makes no switch and still reads an archived
 * picture through the published interface.
 */
#include "kit/pak/pak_image_files.h"

#include "imagelib/image_file_io.h"
#include "imagelib/image_fixtures.h"
#include "imagelib/image_lib.h"
#include "kit/pak/pak_file.h"
#include "kit/pak/pak_test_folder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// Inside a fresh folder, with its own pak interface published and images read through it.
class PakImageFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Taken before the switch, so that TearDown can put back whatever table was in force.
        mOldFunctions = &ImageLib::GetImageFileFunctions();
        Kit::UsePakFilesForImages();
    }
    void TearDown() override { ImageLib::SetImageFileFunctions(mOldFunctions); }

    const ImageLib::ImageFileFunctions* mOldFunctions = nullptr;

    pak_test::PakFolder mFolder;
    test_support::TempDir& mDir = mFolder.mDir;
    paklib::PakInterface& mPak = mFolder.mPak;
};

}  // namespace

TEST_F(PakImageFiles, PicturesAndAlphaImagesLoadFromAnArchive)
{
    const std::string colour = fixtures::tga(2, 1, {0xFF102030, 0xFF405060});
    const std::string alpha = fixtures::tga(2, 1, {0xFF000080, 0xFF000011});
    fixtures::PngSpec spec;
    spec.rows = {{1, 2, 3, 4}};
    ASSERT_TRUE(fixtures::write_png(mDir.file("disk.png"), spec));
    const std::string png = test_support::read_file(mDir.file("disk.png"));
    // Removed from disk, so only the archive's copy can answer for the PNG.
    std::filesystem::remove(mDir.path() / "disk.png");

    test_support::write_file(
        "main.pak", pak_test::archive({{"img\\tree.tga", colour}, {"img\\_tree.tga", alpha}, {"img\\leaf.png", png}}));
    ASSERT_TRUE(mPak.AddPakFile("main.pak"));

    // With no extension, the loader finds tree.tga and the underscore-prefixed companion. The
    // companion's low byte becomes the alpha: 0xFF102030 with 0xFF000080 gives 0x80102030, and
    // 0xFF405060 with 0xFF000011 gives 0x11405060.
    std::unique_ptr<ImageLib::Image> tree(ImageLib::LoadImageFile("img/tree"));
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->GetBits()[0], 0x80102030u);
    EXPECT_EQ(tree->GetBits()[1], 0x11405060u);
    EXPECT_EQ(ImageLib::FindImageFiles("img/tree"),
              std::make_pair(std::string("img/tree.tga"), std::string("img/_tree.tga")));

    std::unique_ptr<ImageLib::Image> leaf(ImageLib::LoadImageFile("img/leaf.png"));
    ASSERT_TRUE(leaf);
    // The row's bytes 1, 2, 3, 4 come back with the fourth byte in the top byte.
    EXPECT_EQ(leaf->GetBits()[0], 0x04010203u);
    EXPECT_FALSE(ImageLib::LoadImageFile("img/absent"));
}

TEST(PakImageFilesAtStartUp, PicturesAreReadThroughTheArchiveLayerWithoutBeingAsked)
{
    pak_test::PakFolder folder;
    ASSERT_TRUE(folder.Mount("main.pak", {{"img\\dot.tga", fixtures::tga(1, 1, {0xFF0A0B0C})}}));
    // The upper-case folder still matches the archive's lower-case stored name.
    std::unique_ptr<ImageLib::Image> dot(ImageLib::LoadImageFile("IMG/dot.tga"));
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->GetBits()[0], 0xFF0A0B0Cu);
}
