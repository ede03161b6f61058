/*
 * Provides the helpers the push effects share, each falling back to the GUI layer's defaults when
 * no application is given. create_window_image sizes a blank image with window_size and paints the
 * widget manager's widgets into it. frame_seconds turns a millisecond frame time into seconds.
 */
#include "petalines/screens/effects/screen_image.h"

#include "kit/app/kit_app_base.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/widgets/widget_manager.h"
#include "velto/kit/app/app.h"
#include "velto/kit/gui/control.h"
#include "velto/kit/gui/screen_image_utils.h"
#include "velto/kit/gui/skin/skin.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace velto::petalines {

namespace {

boost::shared_ptr<Kit::MemoryImage> cleared_image(int width, int height)
{
    auto image = boost::make_shared<Kit::MemoryImage>();
    // Negative sizes are clamped to 0 before the image is created.
    image->Create(std::max(width, 0), std::max(height, 0));
    image->Clear();
    return image;
}

}  // namespace

boost::shared_ptr<Kit::MemoryImage> create_window_image(Kit::KitAppBase* app)
{
    const auto [width, height] = window_size(app);
    auto image = cleared_image(width, height);
    // The widgets are drawn inside the callback passed to paint_for_texture, through a Graphics
    // object over the image. Without an application or widget manager the image stays cleared.
    velto::kit::paint_for_texture(*image, [&] {
        if (app && app->mWidgetManager) {
            Kit::Graphics g(image.get());
            app->mWidgetManager->DrawWidgets(&g);
        }
    });
    return image;
}

float frame_seconds(const Kit::KitAppBase* app)
{
    if (!app)
        return velto::kit::control_step_seconds();
    // The GUI layer's application measures its own steps; a bare framework one has its setting.
    if (const auto* gui_app = dynamic_cast<const velto::kit::App*>(app))
        return static_cast<float>(gui_app->frame_time()) / 1000.0f;
    // A frame time of 20 ms gives 0.02 s. The division is done in float, so fractions survive.
    return static_cast<float>(app->mFrameTime) / 1000.0f;
}

std::pair<int, int> window_size(const Kit::KitAppBase* app)
{
    // Without an application the fallback size comes from the GUI layer.
    return app ? std::pair{app->mWidth, app->mHeight} : velto::kit::screen_size();
}

}  // namespace velto::petalines
