#pragma once
// Free helpers of the GUI layer that turn screens and controls into images, capture what the
// widgets show, draw an image under a 3D transform, fit sizes into each other, split file paths,
// read system-font specs and build a few small values. Main thread only; the render-target forms
// need the Direct3D renderer. The system-font cache the specs draw from (get_font,
// clear_font_cache) comes with this header.
#include "kit/graphics/color.h"
#include "velto/kit/dev/font_cache.h"
#include "velto/math/point2.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <string>

namespace Kit {
class Graphics;
class KitAppBase;
class MemoryImage;
class RTImage;
class SysFont;
class WidgetContainer;
class WidgetManager;
}  // namespace Kit

namespace velto::kit {

class BasicScreen;
class Control;

// A memory image of the root control's size, cleared, with the control drawn at (0, 0) even
// while the screen is hidden. The caller deletes it.
Kit::MemoryImage* create_screen_image(BasicScreen& screen);
// Paints a picture that from then on is only drawn as a texture (a snapshot, a built board): its
// bits go to a compressed copy once the texture holds them, and the pictures the painting restored
// to draw from give theirs up when it ends.
void paint_for_texture(Kit::MemoryImage& image, const std::function<void()>& paint);
// A 1024 x 1024 render target with the root control drawn at its own position.
Kit::RTImage* create_screen_image_rt(BasicScreen& screen);
boost::shared_ptr<Kit::MemoryImage> render_control(Control& control);
// Empty when the control has no area.
boost::shared_ptr<Kit::RTImage> render_control_rt(Control& control);
// Every widget drawn into a render target of the application's size, rounded up to powers of two.
boost::shared_ptr<Kit::RTImage> render_widgets_pow2();
// Every widget drawn into a render target of exactly the application's size.
boost::shared_ptr<Kit::RTImage> render_widgets();
// Fills the image (which must have the application's size) with what the widgets show; raises
// std::runtime_error for any other size. Left unchanged when the renderer cannot read back.
void capture_screen(Kit::MemoryImage& image);
void set_widget_manager_recursive(Kit::WidgetContainer* widget, Kit::WidgetManager* manager);

// Draws the source rectangle of the image as a quad placed by the row-major 4 x 4 matrix (row
// vectors: the corner (x, y) lands on (x, y, 0, 1) x M divided by w), in the drawing colour at
// every corner. A null or empty image draws nothing.
struct SourceRect {
    float x, y, w, h;
};
void draw_image_transform(Kit::Graphics& g, Kit::MemoryImage* image, const SourceRect& source, const float* matrix);

struct Vector4 {
    // The vector as a row vector times the matrix (m_rc at index 4r + c), in place.
    static void transform(float* v, const float* matrix);
};

// Scales the content uniformly to fit the container and centres it.
void fit_size(int container_width, int container_height, int& content_width, int& content_height, int& offset_x,
              int& offset_y);
void fit_size(float container_width, float container_height, float& content_width, float& content_height,
              float& offset_x, float& offset_y);
// The smallest power of two at least v (0 gives 1), stored into v; above 2^31 v stays and 2^31
// is returned.
std::uint32_t next_power_of_two(std::uint32_t& v);
// On a grid of 101 steps from a to b inclusive; a when b is not above a.
float random_between(float a, float b);
// White with the alpha clamped to [0, 1].
Kit::Color white_with_alpha(float alpha);
// Whether the aspect ratio a is closer to the monitor's than b (a tie answers false).
bool is_first_aspect_closer(float a, float b);
math::Point2<int> game_area_offset();
Kit::KitAppBase* get_kit_app_instance();

// The part after the last "/" or "\"; the path without it (keeping the separator); the file name
// without its extension.
std::string file_name_of(const std::string& path);
std::string folder_of(const std::string& path);
std::string base_name_of(const std::string& path);

// "sys(face, size)": the size is 12 when missing and at most 50.
bool parse_sys_font_spec(const std::string& text, std::string& face, int& size);
// The font a "sys(face, size)" text names, from the process-wide system-font cache (get_font), or none.
boost::shared_ptr<Kit::SysFont> sys_font_from_spec(const std::string& text);

// atol of the text; always true.
bool parse_long(const std::string& text, long& value);
// Up to count signed numbers, each followed by one separator character; how many were read.
int parse_values(const std::string& text, int* values, int count);
int parse_values(const std::string& text, long* values, int count);
// The value's decimal text padded with "0" on the left to at least 5 characters.
std::string zero_padded5(int value);

}  // namespace velto::kit
