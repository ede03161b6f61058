/*
 * Installs, for one object's lifetime, the process-wide state the effect code reads: skin and text
 * files, a property manager for the common properties, images in test resources, the created skin
 * and the screen size. The constructor writes three XML files into a temporary directory and
 * registers them, adds the images, then creates the skin from those resources. The destructor
 * destroys the skin first, clears the files and the manager, and restores the screen size saved at
 * construction. Because all of this is global, two live instances would overwrite and undo each
 * other's settings, and copying is deleted so the teardown runs once.
 */
#pragma once
// A current skin for the effects as the game binds them: star animations of four frames (4 x 4
// each, one colour per family, with a play time from the common properties), the star, gold and
// butterfly path images, a screen of 800 x 600 when no application runs, and the software
// triangle routines. The comb path is
// left out, so a test can see a missing path image fail.
#include "kit/graphics/memory_image.h"
#include "kit/raster/triangle_rasterizer.h"
#include "kit/resources/resource_manager.h"
#include "support/temp_dir.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/widget_test_support.h"
#include "velto/math/point2.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace effects_skin {

inline constexpr std::uint32_t gather_star_pixel = 0xFF00FF00u;
inline constexpr std::uint32_t gold_star_pixel = 0xFFFFFF00u;
inline constexpr std::uint32_t explosion_pixel = 0xFF0000FFu;
// Play times written into the common properties for every frame of each family.
inline constexpr float gather_star_seconds = 0.1f;
inline constexpr float gold_star_seconds = 0.2f;
inline constexpr float explosion_seconds = 4.0f;

inline const std::vector<velto::math::Point2<int>> star_path{{0, 0}, {10, 0}, {20, 5}};
inline const std::vector<velto::math::Point2<int>> gold_path{{5, 5}, {50, 80}, {100, 60}};
inline const std::vector<velto::math::Point2<int>> butterfly_path{{0, 0}, {40, 10}};

inline boost::shared_ptr<Kit::MemoryImage> filled_image(int width, int height, std::uint32_t argb)
{
    auto image = boost::make_shared<Kit::MemoryImage>();
    image->Create(width, height);
    std::fill(image->GetBits(), image->GetBits() + width * height, argb);
    image->BitsChanged();
    return image;
}

// The points in order: rising pixel values, nothing elsewhere.
inline boost::shared_ptr<Kit::MemoryImage> path_image(const std::vector<velto::math::Point2<int>>& points)
{
    int width = 1, height = 1;
    for (const auto& p : points) {
        width = std::max(width, p.x + 1);
        height = std::max(height, p.y + 1);
    }
    auto image = filled_image(width, height, 0);
    for (std::size_t i = 0; i < points.size(); ++i)
        image->GetBits()[points[i].y * width + points[i].x] = 0xFF000001u + static_cast<std::uint32_t>(i);
    image->BitsChanged();
    return image;
}

class EffectsSkin {
public:
    // saved_screen_ is declared first, so the screen size is captured before the body changes it.
    EffectsSkin() : saved_screen_(velto::kit::screen_size())
    {
        test_support::write_file(dir_.file("skin.xml"), "<root/>");
        test_support::write_file(dir_.file("texts.xml"), "<root/>");
        velto::kit::set_skin_file(dir_.file("skin.xml"));
        velto::kit::set_language_text_file(dir_.file("texts.xml"));

        std::string stars;
        for (const auto& [family, seconds] :
             {std::pair{"gather_effect", gather_star_seconds}, std::pair{"gold_star", gold_star_seconds},
              std::pair{"explosion", explosion_seconds}}) {
            stars += std::string("<") + family + ">";
            for (int i = 0; i < 4; ++i)
                stars += "<t" + std::to_string(i) + " play_time=\"" + std::to_string(seconds) + "\"/>";
            stars += std::string("</") + family + ">";
        }
        test_support::write_file(dir_.file("properties.xml"), "<root>" + stars + "</root>");
        selecter_.reset(new velto::kit::PropertyManagerSelecter);
        velto::kit::set_property_manager_selecter(selecter_);
        selecter_->register_property_manager(velto::kit::common_property_manager_id, dir_.file("properties.xml"));

        for (const auto& [family, argb] :
             {std::pair{"gather_effect", gather_star_pixel}, std::pair{"gold_star", gold_star_pixel},
              std::pair{"explosion", explosion_pixel}})
            for (int i = 0; i < 4; ++i) {
                // A 16 x 4 strip with four columns holds four 4 x 4 frames side by side.
                auto frames = filled_image(16, 4, argb);
                frames->mNumCols = 4;
                resources_.add_image(std::string("root/") + family + "/t" + std::to_string(i), frames);
            }
        resources_.add_image("root/gathered_petalines_control/star_path", path_image(star_path));
        resources_.add_image("root/buyers/gold_path", path_image(gold_path));
        resources_.add_image("root/butterfly/butterfly_path", path_image(butterfly_path));
        // Runs after every image is added, since the skin is created from these resources.
        velto::kit::create_skin(&resources_);
        velto::kit::set_screen_size(800, 600);
        // Stars between whole pixels draw through the software triangle routines.
        Kit::InitTriangleRasterizers();
    }

    ~EffectsSkin()
    {
        // The skin goes first, while the resources and the property manager it was built from
        // still exist.
        velto::kit::destroy_skin();
        velto::kit::set_skin_file("");
        velto::kit::set_language_text_file("");
        selecter_->unregister_property_manager(velto::kit::common_property_manager_id);
        velto::kit::set_property_manager_selecter(velto::kit::PropertyManagerSelecterPtr());
        velto::kit::set_screen_size(saved_screen_.first, saved_screen_.second);
    }

    EffectsSkin(const EffectsSkin&) = delete;
    EffectsSkin& operator=(const EffectsSkin&) = delete;

private:
    std::pair<int, int> saved_screen_;
    test_support::TempDir dir_;
    gui_test::TestResources resources_;
    velto::kit::PropertyManagerSelecterPtr selecter_;
};

}  // namespace effects_skin
