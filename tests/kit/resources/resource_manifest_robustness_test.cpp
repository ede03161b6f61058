// Damaged resource manifests: cell grids beyond any image are refused with the manager's error
// (naming the bound, the line and the file) before a frame map or frame table is built for them.
#include "kit/resources/resource_manager.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Manifest : public Kit::ResourceManager {
public:
    Manifest() : ResourceManager(nullptr) {}
    ImageRes* image(const std::string& id)
    {
        const auto it = mImageMap.find(id);
        return it == mImageMap.end() ? nullptr : static_cast<ImageRes*>(it->second);
    }
};

// The grids of the reports: a ping-pong map of 4 x 10^9 entries, a per-frame delay list of 8 GB
// and a grid of 10^10 cells once went straight into the frame maps.
TEST(ResourceManifestRobustness, GridsBeyondAnyImageAreRefused)
{
    struct Case {
        std::string attributes;
        std::string grid;  // as the error names it; empty when the grid is taken
    };
    const Case cases[] = {
        {R"(rows="2000000000" anim="pingpong")", "2000000000 rows and 1 columns"},
        {R"(cols="2000000000" anim="loop" enddelay="5")", "1 rows and 2000000000 columns"},
        {R"(rows="100000" cols="100000")", "100000 rows and 100000 columns"},
        {R"(rows="16385" anim="once")", "16385 rows and 1 columns"},
        {R"(rows="257" cols="256")", "257 rows and 256 columns"},
        {R"(rows="16384" cols="4" anim="pingpong")", ""},
        {R"(rows="256" cols="256" anim="loop" enddelay="5")", ""},
        {R"(rows="-5" cols="0")", ""},
    };
    test_support::TempDir dir;
    const std::string path = dir.file("resources.xml");
    for (const Case& c : cases) {
        test_support::write_file(path,
                                 "<ResourceManifest>\n<Resources id=\"Game\">\n<Image id=\"strip\" path=\"s.png\" " +
                                     c.attributes + "/>\n</Resources>\n</ResourceManifest>\n");
        Manifest manifest;
        const bool read = manifest.LoadManifest(path);
        Kit::ResourceManager::ImageRes* record = manifest.image("strip");
        ASSERT_NE(record, nullptr) << c.attributes;
        if (c.grid.empty()) {
            EXPECT_TRUE(read) << c.attributes << ": " << manifest.GetErrorText();
            continue;
        }
        EXPECT_FALSE(read) << c.attributes;
        EXPECT_EQ(manifest.GetErrorText(),
                  "Image grid of " + c.grid + " exceeds 16384 a side or 65536 cells on Line 3 in File '" + path + "'");
        // The record stays filed with a single cell and no frame map built for the grid.
        EXPECT_EQ(record->mRows, 1);
        EXPECT_EQ(record->mCols, 1);
        EXPECT_TRUE(record->mAnimInfo.mFrameMap.empty());
        EXPECT_TRUE(record->mAnimInfo.mPerFrameDelay.empty());
    }
}

}  // namespace
