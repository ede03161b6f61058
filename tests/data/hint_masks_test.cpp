// The hints' veils over the shipped data of each language: every mask a hint cuts at its fixed
// point of the screen (the dead-limit hint at (50, 70), the survival hint at (0, 40) and
// (640, 360), the map's shop hint at (650, 380)) opens the veil over the control the hint talks
// about, as that control places itself from the language properties, and nowhere far from it;
// the hint's balloon, built as the hint screen builds it, stays on the screen and off the control.
// The balloons' dagger button has its four looks and fits the room the balloons leave for it. With
// PETALINES_SCREEN_SHOTS naming a folder, each hint is drawn there over a background.
#include "data/shipped_skin.h"
#include "imagelib/image_lib.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "petalines/controls/hud/dead_limit_control.h"
#include "petalines/controls/hud/time_control.h"
#include "petalines/tutorial/fader_image.h"
#include "petalines/tutorial/hint_balloon.h"
#include "velto/kit/gui/buttons/image_push_button.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/tooltips/tooltip.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace velto::petalines;
using velto::math::Point2;

struct Rect {
    int x, y, width, height;
};

Rect rect_of(const velto::kit::Control& control)
{
    return {control.get_position().x, control.get_position().y, control.get_dimensions().width,
            control.get_dimensions().height};
}

bool overlap(const Rect& a, const Rect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

int veil_alpha(Kit::MemoryImage& fader, int x, int y)
{
    return static_cast<int>(fader.GetBits()[static_cast<std::size_t>(y) * fader.GetWidth() + x] >> 24);
}

// The control the hint talks about, built as the game builds it.
using MakeControl = std::function<std::unique_ptr<velto::kit::Control>(velto::kit::Control& screen)>;

struct Hint {
    const char* name;
    const char* mask;
    std::vector<Point2<int>> cuts;  // where the code cuts the mask
    const char* text;
    Point2<int> point;  // where the balloon points
    bool flip_horizontal, flip_vertical;
    std::vector<std::pair<const char*, MakeControl>> controls;
};

std::unique_ptr<velto::kit::Control> button(velto::kit::Control& screen, const char* path)
{
    return std::make_unique<velto::kit::ImagePushButton>(&screen, path, velto::kit::lang_property_manager_id);
}

const std::vector<Hint>& hints()
{
    static const std::vector<Hint> table = {
        {"dead limit",
         "root/tutorial/dead_ctrl_fader",
         {{50, 70}},
         "root/tutorial/@dead_flower",
         {100, 200},
         true,
         true,
         {{"spider",
           [](velto::kit::Control&) { return std::make_unique<DeadLimitControl>("root/dead_limit_control", 5, 2); }}}},
        {"survival clock",
         "root/tutorial/time_survival_fader",
         {{0, 40}, {640, 360}},
         "root/tutorial/@time_sutvival",
         {70, 100},
         true,
         true,
         {{"clock",
           [](velto::kit::Control&) {
               auto clock = std::make_unique<TimeControl>("root/time");
               clock->set_time(95);
               return clock;
           }},
          {"survival shop", [](velto::kit::Control& s) { return button(s, "root/survival_shop_button"); }}}},
        {"map shop",
         "root/tutorial/shop_button_fader",
         {{650, 380}},
         "root/tutorial/@shop_button",
         {700, 430},
         false,
         false,
         {{"map shop", [](velto::kit::Control& s) { return button(s, "root/global_map/shop"); }}}},
    };
    return table;
}

class ShippedHintMasks : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedHintMasks, EachMaskOpensTheVeilOverItsControlAndTheBalloonLeavesItInSight)
{
    data_test::ShippedSkin shipped(GetParam());
    data_test::LanguageProperties properties(GetParam());
    velto::kit::Skin& skin = *velto::kit::skin();
    velto::kit::Control screen;
    screen.set_dimensions({800, 600});

    for (const Hint& hint : hints()) {
        SCOPED_TRACE(hint.name);
        const Kit::ImagePtr mask = skin.find_image(hint.mask);
        ASSERT_TRUE(mask) << hint.mask;
        Kit::MemoryImage fader;
        fader.Create(800, 600);
        fill_fader_image(fader);
        for (const Point2<int>& at : hint.cuts)
            cut_fader_hole(fader, at, mask.get());

        const auto portrait = balloon_portrait();
        auto content = make_balloon_content(portrait, skin.text(hint.text));
        content->set_dimensions({content->get_dimensions().width + 23, content->get_dimensions().height});
        // The dagger in the content's top right corner, as the hint screen puts it.
        velto::kit::ImagePushButton dagger(content.get(), "root/dagger", velto::kit::lang_property_manager_id);
        ASSERT_TRUE(dagger.get_normal_image());
        dagger.set_dimensions({dagger.get_normal_image()->GetWidth(), dagger.get_normal_image()->GetHeight()});
        dagger.set_position({content->get_dimensions().width - dagger.get_dimensions().width, 0});
        const HintBalloon balloon(nullptr, content, hint.point, hint.flip_horizontal, hint.flip_vertical, true,
                                  BalloonPlacement::simple_hint);
        const Rect frame = rect_of(balloon.tooltip());
        EXPECT_TRUE(frame.x >= 0 && frame.y >= 0 && frame.x + frame.width <= 800 && frame.y + frame.height <= 600)
            << "balloon at " << frame.x << "," << frame.y << " size " << frame.width << "x" << frame.height;

        Kit::MemoryImage shot;
        shot.Create(800, 600);
        {
            Kit::Graphics g(&shot);
            g.DrawImage(skin.image("root/game/background/survival").get(), 0, 0);
        }
        for (const auto& [name, make] : hint.controls) {
            SCOPED_TRACE(name);
            const std::unique_ptr<velto::kit::Control> control = make(screen);
            const Rect place = rect_of(*control);
            ASSERT_FALSE(place.x == 0 && place.y == 0 && place.width == 50 && place.height == 50) << "no place";
            ASSERT_TRUE(place.x >= 0 && place.y >= 0 && place.x + place.width <= 800 && place.y + place.height <= 600);
            EXPECT_FALSE(overlap(frame, place)) << "the balloon covers it";

            // Open in the middle, at most half veiled over most of what the control shows.
            EXPECT_EQ(veil_alpha(fader, place.x + place.width / 2, place.y + place.height / 2), 0);
            Kit::MemoryImage drawn;
            drawn.Create(place.width, place.height);
            drawn.Clear();
            {
                Kit::Graphics g(&drawn);
                control->draw_to(&g, 0, 0);
            }
            int shown = 0, seen = 0;
            for (int y = 0; y < place.height; ++y)
                for (int x = 0; x < place.width; ++x)
                    if (drawn.GetBits()[static_cast<std::size_t>(y) * place.width + x] >> 24) {
                        ++shown;
                        seen += veil_alpha(fader, place.x + x, place.y + y) <= fader_veil_alpha / 2;
                    }
            ASSERT_GT(shown, 0) << "the control draws nothing";
            {
                Kit::Graphics g(&shot);
                g.DrawImage(&drawn, place.x, place.y);
            }
            EXPECT_GE(seen * 10, shown * 8) << seen << " of " << shown << " pixels in sight";

            // The hole is the control's: the veil stays whole a little way off each side.
            const int off = 24;
            for (const Point2<int>& p : {Point2<int>{place.x - off, place.y + place.height / 2},
                                         Point2<int>{place.x + place.width + off, place.y + place.height / 2},
                                         Point2<int>{place.x + place.width / 2, place.y - off},
                                         Point2<int>{place.x + place.width / 2, place.y + place.height + off}}) {
                if (p.x >= 0 && p.y >= 0 && p.x < 800 && p.y < 600) {
                    EXPECT_EQ(veil_alpha(fader, p.x, p.y), fader_veil_alpha) << "open at " << p.x << "," << p.y;
                }
            }
        }
        if (const char* folder = std::getenv("PETALINES_SCREEN_SHOTS")) {
            {
                Kit::Graphics g(&shot);
                g.DrawImage(&fader, 0, 0);
            }
            Kit::Graphics g(&shot);
            balloon.tooltip().draw_to(&g, frame.x, frame.y);
            std::string name = std::string(GetParam()) + "_hint_" + hint.name;
            for (char& c : name)
                c = c == ' ' ? '_' : c;
            ImageLib::Image image(800, 600);
            std::memcpy(image.GetBits(), shot.GetBits(), 800 * 600 * sizeof(std::uint32_t));
            ImageLib::SavePngFile(std::string(folder) + "/" + name + ".png", image);
        }
    }
}

// The balloons leave 23 pixels at the right of their content for the dagger, which sits in the top
// right corner; the first lesson widens its balloon by the dagger's own width.
TEST_P(ShippedHintMasks, TheDaggerHasItsFourLooksAndFitsItsCorner)
{
    data_test::ShippedSkin shipped(GetParam());
    data_test::LanguageProperties properties(GetParam());
    velto::kit::Control content;
    content.set_dimensions({200, 60});
    velto::kit::ImagePushButton dagger(&content, "root/dagger", velto::kit::lang_property_manager_id);
    const auto& normal = dagger.get_normal_image();
    ASSERT_TRUE(normal);
    ASSERT_TRUE(dagger.get_active_image());
    ASSERT_TRUE(dagger.get_selected_image());
    ASSERT_TRUE(dagger.get_disabled_image());
    EXPECT_NE(normal, dagger.get_active_image());
    EXPECT_GE(normal->GetWidth(), 12) << "too small to hit";
    EXPECT_LE(normal->GetWidth(), 23);
    EXPECT_LE(normal->GetHeight(), 23);
    for (const auto& look : {dagger.get_active_image(), dagger.get_selected_image(), dagger.get_disabled_image()}) {
        EXPECT_EQ(look->GetWidth(), normal->GetWidth());
        EXPECT_EQ(look->GetHeight(), normal->GetHeight());
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedHintMasks, ::testing::Values("en", "ru"));

}  // namespace
