#pragma once
// Checks of a screen as the player sees it: its dialog on the 800 x 600 screen, its visible
// widgets inside the dialog and, unless they are laid over each other on purpose, apart, and its
// background drawn under the dialog's middle. With PETALINES_SCREEN_SHOTS naming a folder, the
// drawn screen is also written there as "<name>.png" to be looked at.
#include "imagelib/image_lib.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/widgets/widget.h"
#include "kit/widgets/widget_manager.h"
#include "velto/kit/gui/basic_screen.h"
#include "velto/kit/gui/control.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace data_test {

inline void check_dialog(Kit::WidgetManager& manager, velto::kit::BasicScreen& screen, const std::string& name,
                         bool apart = true)
{
    SCOPED_TRACE(name);
    Kit::WidgetContainer* dialog = screen.control()->get_widget();
    const int x = dialog->mX, y = dialog->mY, w = dialog->mWidth, h = dialog->mHeight;
    EXPECT_TRUE(w > 0 && h > 0 && x >= 0 && y >= 0 && x + w <= 800 && y + h <= 600)
        << x << "," << y << " " << w << "x" << h;
    std::vector<Kit::Widget*> placed;
    for (Kit::Widget* child : dialog->mWidgets) {
        if (!child->mVisible || child->mWidth == 0 || child->mWidth >= w)
            continue;  // the trails spread over the whole menu
        for (Kit::Widget* other : placed)
            EXPECT_TRUE(!apart || child->mX >= other->mX + other->mWidth || other->mX >= child->mX + child->mWidth ||
                        child->mY >= other->mY + other->mHeight || other->mY >= child->mY + child->mHeight)
                << "widgets at " << child->mX << "," << child->mY << " and " << other->mX << "," << other->mY
                << " overlap";
        placed.push_back(child);
        EXPECT_TRUE(child->mX >= 0 && child->mY >= 0 && child->mX + child->mWidth <= w &&
                    child->mY + child->mHeight <= h)
            << "a widget at " << child->mX << "," << child->mY << " " << child->mWidth << "x" << child->mHeight
            << " leaves the " << w << "x" << h << " dialog";
    }
    EXPECT_FALSE(placed.empty());

    Kit::MemoryImage picture;
    picture.Create(800, 600);
    std::memset(picture.GetBits(), 0, 800 * 600 * sizeof(std::uint32_t));
    {
        Kit::Graphics g(&picture);
        manager.DrawWidgets(&g);
    }
    const std::uint32_t middle = picture.GetBits()[(y + h / 2) * 800 + x + w / 2];
    EXPECT_EQ(middle >> 24, 0xFFu) << "the dialog's background is not drawn";
    if (const char* folder = std::getenv("PETALINES_SCREEN_SHOTS")) {
        ImageLib::Image image(800, 600);
        std::memcpy(image.GetBits(), picture.GetBits(), 800 * 600 * sizeof(std::uint32_t));
        ImageLib::SavePngFile(std::string(folder) + "/" + name + ".png", image);
    }
}

}  // namespace data_test
