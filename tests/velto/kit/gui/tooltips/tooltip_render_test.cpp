// The tooltip frame through the Direct3D renderer, which culls triangles wound the wrong way.
#include "imagelib/image.h"
#include "imagelib/image_lib.h"
#include "kit/renderer/renderer_fixture.h"
#include "kit/resources/resource_image.h"
#include "resources/group_resource_manager.h"
#include "velto/kit/gui/tooltips/tooltip.h"
#include "velto/kit/gui/tooltips/tooltip_test_support.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace velto::kit;

// The fixture writes a 32×32 frame image in three column bands, red for columns 0–9, green for
// 10–21 and blue for 22–31, so with 10-pixel borders each border and the centre take one colour
// and a mirrored frame shows as swapped outer colours.
class TooltipRender : public renderer_test::RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        // The frame file read through the application's group resource manager.
        ImageLib::Image frame(32, 32);
        for (int i = 0; i < 32 * 32; ++i)
            frame.GetBits()[i] = i % 32 < 10 ? 0xFFFF0000u : i % 32 < 22 ? 0xFF00FF00u : 0xFF0000FFu;
        ASSERT_TRUE(ImageLib::SavePngFile(folder.file("frame.png"), frame));
        auto* manager = new velto::resources::GroupResourceManager;
        manager->set_threads_enabled(false);
        manager->start("", "", 0);
        // The image loader is registered before the skins are made, since the skins read their
        // frame file through this manager.
        manager->register_loader("kit::image", boost::make_shared<Kit::ResourceImageLoader>());
        app->mGroupResourceManager = manager;
        skins.emplace(
            "<root><tips><tip><border left=\"10\" top=\"10\" right=\"10\" bottom=\"10\"/></tip></tips></root>",
            app.get(), folder.file("frame.png"));
    }
    void TearDown() override
    {
        skins.reset();  // its images go before the renderer
        RendererTest::TearDown();
    }

    // The middle row of the tooltip drawn at (50, 50): its left border, centre and right border.
    std::string drawn_row(Tooltip& tooltip)
    {
        {
            Kit::Graphics g(screen);
            g.SetColor(Kit::Color(0, 0, 0));
            // The screen is filled black first, so pixels from an earlier draw read as '-' and
            // cannot pass.
            g.FillRect(0, 0, 200, 150);
            tooltip.draw_to(&g, 50, 50);
        }
        read();
        std::string row;
        // The tooltip drawn at (50, 50) is 10 + 10 + 10 = 30 square; x 53, 65 and 76 are 3, 15 and
        // 26 into it, in the left border, centre and right border, and y 65 is its middle row. The
        // tolerance of 8 per channel allows for filtering.
        for (int x : {53, 65, 76}) {
            const std::uint32_t p = at(x, 65);
            row += renderer_test::near_rgb(p, 0xFF0000, 8)   ? 'r'
                   : renderer_test::near_rgb(p, 0x00FF00, 8) ? 'g'
                   : renderer_test::near_rgb(p, 0x0000FF, 8) ? 'b'
                                                             : '-';
        }
        return row;
    }

    test_support::TempDir folder;
    std::optional<tooltip_test::TooltipSkins> skins;
};

TEST_F(TooltipRender, AMirroredFrameIsDrawnLikeTheUnmirroredOne)
{
    auto content = boost::make_shared<Control>();
    content->set_dimensions({10, 10});
    Tooltip tooltip("root/tips/tip", content, common_property_manager_id);
    ASSERT_TRUE(tooltip.has_frame());
    EXPECT_EQ(drawn_row(tooltip), "rgb");
    tooltip.flip_horizontal();
    // A mirror reverses the winding of the frame's triangles; if they were culled, the row would
    // read "---" rather than the swapped colours.
    EXPECT_EQ(drawn_row(tooltip), "bgr");
    tooltip.flip_vertical();
    // A vertical mirror on top keeps the columns, so the row stays "bgr".
    EXPECT_EQ(drawn_row(tooltip), "bgr");
}

}  // namespace
