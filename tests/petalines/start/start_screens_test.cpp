// The program's loading art over the shipped data set: black, the indicator's frame chosen by the
// share loaded, and the caption; without data only black.
#include "petalines/start/start_screens.h"

#include "../../velto/kit/app/app_fixture.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "velto/kit/gui/skin/skin.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class LoadingArtTest : public app_fixture::AppTest {
protected:
    // The application in its temporary program folder, with the shipped data set beside it.
    void start(bool with_data)
    {
        if (with_data)
            for (const char* folder : {"data", "xml"})
                fs::create_directory_symlink(fs::path(PETALINES_SOURCE_DIR) / folder, program_file(folder));
        app.mWidth = 800;
        app.mHeight = 600;
        app.Init();
        velto::petalines::set_up_skin(app);
    }
    ~LoadingArtTest() override
    {
        velto::kit::destroy_skin();
        velto::kit::destroy_common_skin();
    }

    // The picture at that progress: the number of pixels that are not black inside the
    // indicator's frame (480 x 170 at its skin position) and inside the caption's box.
    std::pair<int, int> lit_pixels(velto::petalines::LoadingArt& art, float progress)
    {
        Kit::MemoryImage canvas;
        canvas.Create(800, 600);
        std::fill(canvas.GetBits(), canvas.GetBits() + 800 * 600, 0xFF00FF00u);
        canvas.BitsChanged();
        Kit::Graphics g(&canvas);
        art.draw(&g, progress);
        const auto count = [&](int x0, int y0, int x1, int y1) {
            int lit = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    lit += canvas.GetBits()[y * 800 + x] != 0xFF000000u;
            return lit;
        };
        EXPECT_EQ(canvas.GetBits()[0], 0xFF000000u);
        EXPECT_EQ(canvas.GetBits()[800 * 600 - 1], 0xFF000000u);
        const int frame = count(160, 250, 640, 420);
        const int caption = count(300, 440, 500, 480);
        EXPECT_EQ(frame + caption, count(0, 0, 800, 600)) << "nothing drawn outside the indicator and the caption";
        return {frame, caption};
    }

    app_fixture::TestApp app;
};

TEST_F(LoadingArtTest, TheIndicatorGrowsWithTheShareLoadedUnderTheCaption)
{
    start(true);
    velto::petalines::LoadingArt art;
    const auto [empty, caption] = lit_pixels(art, 0.0f);
    const auto [half, caption_half] = lit_pixels(art, 0.5f);
    const auto [full, caption_full] = lit_pixels(art, 1.0f);
    EXPECT_GT(empty, 0);  // the faint track of the stem
    EXPECT_LT(empty, half);
    EXPECT_LT(half, full);
    EXPECT_GT(caption, 0);
    EXPECT_EQ(caption, caption_half);
    EXPECT_EQ(caption, caption_full);
    // Beyond the ends the indicator stays at its first and last frame.
    EXPECT_EQ(lit_pixels(art, -1.0f).first, empty);
    EXPECT_EQ(lit_pixels(art, 2.0f).first, full);
}

TEST_F(LoadingArtTest, WithoutTheDataOnlyBlackIsDrawn)
{
    start(false);
    velto::petalines::LoadingArt art;
    EXPECT_EQ(lit_pixels(art, 0.5f), std::make_pair(0, 0));
}

}  // namespace
