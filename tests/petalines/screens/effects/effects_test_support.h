#pragma once
// A framework application of a small window with a widget manager, and a screen whose root
// control is a block of one colour, for the push effect tests. Pictures are read back from an
// image the effects draw into.
#include "kit/app/kit_app_base.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/widgets/widget.h"
#include "kit/widgets/widget_manager.h"
#include "support/gui_driver.h"
#include "velto/kit/gui/basic_screen.h"
#include "velto/kit/gui/control.h"
#include "velto/kit/gui/widget_test_support.h"

#include <boost/make_shared.hpp>

#include <cstdint>

namespace effects_test {

constexpr std::uint32_t red = 0xFFFF0000, blue = 0xFF0000FF, white = 0xFFFFFFFF;

class BlockScreen : public velto::kit::BasicScreen {
public:
    BlockScreen(int width, int height, std::uint32_t colour)
        : BasicScreen(nullptr, std::string()), colour_(static_cast<int>(colour))
    {
        control()->set_dimensions({width, height});
    }
    void on_draw(Kit::Graphics* g) override
    {
        const auto size = control()->get_dimensions();
        g->SetColor(Kit::Color(colour_));
        g->FillRect(0, 0, size.width, size.height);
    }

private:
    int colour_;
};

// A control filling its rectangle with one colour.
class BlockControl : public velto::kit::Control {
public:
    explicit BlockControl(std::uint32_t colour) : colour_(static_cast<int>(colour)) {}
    void on_draw(Kit::Graphics* g) override
    {
        const auto size = get_dimensions();
        g->SetColor(Kit::Color(colour_));
        g->FillRect(0, 0, size.width, size.height);
    }

private:
    int colour_;
};

struct SmallApp {
    SmallApp(int width = 40, int height = 30) : manager(nullptr)
    {
        app.mWidth = width;
        app.mHeight = height;
        app.mWidgetManager = &manager;
        test_support::GuiDriver::set_area(manager, width, height);
    }
    ~SmallApp() { app.mWidgetManager = nullptr; }
    void set_frame_ms(int ms) { app.mFrameTime = ms; }

    Kit::KitAppBase app;
    Kit::WidgetManager manager;
};

// An opaque white picture of the window's size.
inline boost::shared_ptr<Kit::MemoryImage> window_canvas(const Kit::KitAppBase& app)
{
    auto image = boost::make_shared<Kit::MemoryImage>();
    image->Create(app.mWidth, app.mHeight);
    std::uint32_t* bits = image->GetBits();
    std::fill(bits, bits + static_cast<std::size_t>(app.mWidth) * app.mHeight, white);
    image->BitsChanged();
    return image;
}

using gui_test::close_to;
using gui_test::pixel;

}  // namespace effects_test
