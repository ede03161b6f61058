#pragma once
// Screens that paint their whole control in one colour, and the common skin of a test.
#include "kit/graphics/graphics.h"
#include "support/temp_dir.h"
#include "velto/kit/gui/screen_test_support.h"
#include "velto/kit/gui/skin/skin.h"

#include <string>

namespace effects_test {

class PaintedScreen : public velto::kit::BasicScreen {
public:
    PaintedScreen(velto::kit::ScreenSystem* system, const std::string& skin_path, const Kit::Color& colour,
                  velto::math::Dimensions2<int> size)
        : BasicScreen(system, skin_path), colour_(colour)
    {
        control()->set_dimensions(size);
    }
    void on_draw(Kit::Graphics* g) override
    {
        const velto::math::Dimensions2<int> size = control_dimensions();
        g->SetColor(colour_);
        g->FillRect(0, 0, size.width, size.height);
    }

private:
    Kit::Color colour_;
};

// The common skin of the document for the scope.
class CommonSkin {
public:
    explicit CommonSkin(const std::string& xml)
    {
        test_support::write_file(dir_.file("common_skin.xml"), xml);
        velto::kit::set_common_skin_file(dir_.file("common_skin.xml"));
        velto::kit::create_common_skin(nullptr);
    }
    ~CommonSkin() { velto::kit::destroy_common_skin(); }

private:
    test_support::TempDir dir_;
};

}  // namespace effects_test
