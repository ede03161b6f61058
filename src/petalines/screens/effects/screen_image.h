#pragma once
// Pictures the push effects blend beside the screen's own picture (the GUI layer's
// create_screen_image): what the application's window shows, with the frame step and window size
// the effects read.
#include <boost/shared_ptr.hpp>

#include <utility>

namespace Kit {
class KitAppBase;
class MemoryImage;
}  // namespace Kit

namespace velto::petalines {

// An image of the window's size, cleared, with every widget of the application's widget manager
// drawn into it as the window shows them now.
boost::shared_ptr<Kit::MemoryImage> create_window_image(Kit::KitAppBase* app);

// The application's last frame time in milliseconds, in seconds; without an application the
// controls' step.
float frame_seconds(const Kit::KitAppBase* app);

// The drawing area of the effects: the application's width and height; without an application
// the screens' size.
std::pair<int, int> window_size(const Kit::KitAppBase* app);

}  // namespace velto::petalines
