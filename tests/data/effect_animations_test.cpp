// The effect animations over the shipped data of each language: every animation key the game's code
// names (the four variants "t0" .. "t3" of each) loads through AnimationSpot::load with a frame table
// whose frames lie inside the strip and inside the frame box, plays for its play time showing each
// of its frames, and ends, so the controls that drop finished sparks do drop them. With
// PETALINES_SCREEN_SHOTS naming a folder, every variant's frames are drawn side by side there.
#include "data/shipped_skin.h"
#include "imagelib/image_lib.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "velto/kit/gui/paths/positions_path.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/spots/animation_spot.h"
#include "velto/kit/resources/animation_data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

// The prefixes the game completes with the variant's digit.
const std::set<std::string> kPrefixes = {
    "root/main_menu/cursor_menu_star/t", "root/explosion/t",     "root/gather_effect/t",  "root/gold_star/t",
    "root/level_complete_effect_star/t", "root/web_highlight/t", "root/weed_highlight/t", "root/highlight_location/t",
};

// Every string literal of the game's sources that ends in "/t", the way the variant keys are built.
std::set<std::string> prefixes_in_sources()
{
    const std::regex literal("\"(root/[a-z_/]+/t)\"");
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data_test::kSource / "src" / "petalines")) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        for (std::sregex_iterator at(source.begin(), source.end(), literal), end; at != end; ++at)
            found.insert((*at)[1]);
    }
    return found;
}

TEST(EffectAnimations, TheTableHoldsEveryVariantKeyOfTheSources)
{
    const std::set<std::string> found = prefixes_in_sources();
    ASSERT_FALSE(found.empty());
    for (const std::string& prefix : found)
        EXPECT_TRUE(kPrefixes.count(prefix)) << prefix << " is named in the sources but not checked here";
}

// The number of pixels of the picture that the drawing made visible.
int visible_pixels(Kit::MemoryImage& picture)
{
    int count = 0;
    const std::uint32_t* bits = picture.GetBits();
    for (int i = 0; i < picture.GetWidth() * picture.GetHeight(); ++i)
        count += (bits[i] >> 24) != 0;
    return count;
}

class ShippedEffects : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedEffects, EveryVariantLoadsPlaysItsFramesAndEnds)
{
    data_test::ShippedSkin shipped(GetParam());
    data_test::LanguageProperties properties(GetParam());
    const char* shots = std::getenv("PETALINES_SCREEN_SHOTS");

    for (const std::string& prefix : kPrefixes)
        for (int variant = 0; variant < 4; ++variant) {
            const std::string key = prefix + std::to_string(variant);
            SCOPED_TRACE(key);
            velto::kit::AnimationSpot spot;
            ASSERT_NO_THROW(velto::kit::AnimationSpot::load(spot, key));
            ASSERT_TRUE(spot.has_image());
            const auto& data = spot.get_animation_data();
            ASSERT_TRUE(data);
            const int frames = spot.get_frame_count();
            EXPECT_GE(frames, 8) << "too few frames for a smooth spark";
            const auto box = spot.get_animation_dimensions();
            EXPECT_TRUE(box.width > 0 && box.height > 0 && box.width <= 96 && box.height <= 96);
            const int strip_width = spot.get_image()->GetWidth(), strip_height = spot.get_image()->GetHeight();
            for (int i = 0; i < frames; ++i) {
                const velto::kit::AnimationFrame& f = data->frame(static_cast<unsigned>(i));
                EXPECT_TRUE(f.left >= 0 && f.top >= 0 && f.right > f.left && f.bottom > f.top &&
                            f.right <= strip_width && f.bottom <= strip_height)
                    << "frame " << i << " leaves the strip";
                EXPECT_TRUE(f.offset_x >= 0 && f.offset_y >= 0 && f.offset_x + f.right - f.left <= box.width &&
                            f.offset_y + f.bottom - f.top <= box.height)
                    << "frame " << i << " leaves its box";
            }
            ASSERT_GT(spot.get_play_time(), 0.3f);
            EXPECT_LE(spot.get_play_time(), 2.0f);
            EXPECT_FALSE(spot.is_looping());

            Kit::MemoryImage sheet;
            sheet.Create(box.width * frames, box.height);
            spot.play();
            std::set<int> shown;
            const float step = 0.01f;
            float played = 0;
            while (played + step < spot.get_play_time() - 0.005f) {
                shown.insert(spot.get_frame_index());
                EXPECT_TRUE(spot.is_playing()) << "ended after " << played << " s";
                spot.calculate(step);
                played += step;
            }
            EXPECT_EQ(static_cast<int>(shown.size()), frames) << "not every frame was shown";
            spot.calculate(0.1f);
            EXPECT_FALSE(spot.is_playing()) << "still playing past its play time";
            EXPECT_TRUE(spot.is_stopped());

            // Every frame shows something: no spark blinks out in the middle of its life.
            for (int i = 0; i < frames; ++i) {
                Kit::MemoryImage picture;
                picture.Create(box.width, box.height);
                spot.play();
                spot.set_time(static_cast<float>(i * spot.get_frame_duration_ms()) / 1000);
                ASSERT_EQ(spot.get_frame_index(), i);
                {
                    Kit::Graphics g(&picture);
                    spot.set_position({0, 0});
                    spot.draw(&g);
                }
                EXPECT_GT(visible_pixels(picture), 0) << "frame " << i << " is empty";
                Kit::Graphics g(&sheet);
                g.DrawImage(&picture, i * box.width, 0);
            }
            if (shots) {
                const int width = sheet.GetWidth(), height = sheet.GetHeight();
                ImageLib::Image image(width, height);
                std::memcpy(image.GetBits(), sheet.GetBits(), width * height * sizeof(std::uint32_t));
                std::string name = key.substr(5);
                for (char& c : name)
                    c = c == '/' ? '_' : c;
                ImageLib::SavePngFile(std::string(shots) + "/effect_" + name + ".png", image);
            }
        }
}

// The flights' paths: each a run of points from its first, in steps of a few pixels (a path
// whose points were read out of order would jump about).
TEST_P(ShippedEffects, EveryFlightPathIsAConnectedRunOfPoints)
{
    data_test::ShippedSkin shipped(GetParam());
    for (const char* key : {"root/buyers/gold_path", "root/buyers/comb_path", "root/butterfly/butterfly_path",
                            "root/gathered_petalines_control/star_path"}) {
        SCOPED_TRACE(key);
        const velto::kit::PositionsPath path(velto::kit::skin()->image(key).get());
        ASSERT_GE(path.size(), 10);
        for (std::int32_t i = 1; i < path.size(); ++i) {
            const auto a = path.position(i - 1), b = path.position(i);
            EXPECT_LE(std::abs(a.x - b.x) + std::abs(a.y - b.y), 12) << "step " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedEffects, ::testing::Values("en", "ru"));

}  // namespace
