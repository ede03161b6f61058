/*
 * Turns screens, controls and the whole widget tree into images, and adds small geometry, parsing
 * and path helpers. A screen snapshot goes either into a memory image through paint_for_texture or
 * into a fixed 1024-square render target. A control outside the widget tree borrows the
 * application's widget manager while it is drawn. capture_screen renders every widget into a
 * power-of-two target and copies its bits into an image the size of the application. The remaining
 * functions hold no state, and the application size reads 0 when there is no application instance.
 */
#include "velto/kit/gui/screen_image_utils.h"

#include "kit/app/kit_app_base.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/raster/triangle_vertex.h"
#include "kit/renderer/d3d_image.h"
#include "kit/renderer/d3d_interface.h"
#include "kit/util/random.h"
#include "kit/widgets/widget.h"
#include "kit/widgets/widget_manager.h"
#include "platform/win32/windows/window.h"
#include "velto/errors/exception.h"
#include "velto/kit/gui/basic_screen.h"
#include "velto/kit/gui/control.h"
#include "velto/text/int_list.h"
#include "velto/time/profile.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace velto::kit {

namespace {

int app_width() { return Kit::kit_app_instance ? Kit::kit_app_instance->mWidth : 0; }
int app_height() { return Kit::kit_app_instance ? Kit::kit_app_instance->mHeight : 0; }

Kit::WidgetManager* app_widget_manager()
{
    return Kit::kit_app_instance ? Kit::kit_app_instance->mWidgetManager : nullptr;
}

// The root control made visible for the draw, then its visibility restored.
void draw_screen_control(Control& control, Kit::Graphics& g, int x, int y)
{
    // The visibility is saved so that a hidden root control is still drawn and afterwards stays
    // hidden.
    const bool visible = control.is_visible();
    control.set_visible(true);
    control.draw_to(&g, x, y);
    control.set_visible(visible);
}

// A control outside the widget tree borrows the application's widget manager for the draw.
void draw_detached_control(Control& control, Kit::Graphics& g)
{
    Kit::WidgetContainer* widget = control.get_widget();
    // Only a widget with no manager borrows one, and it is reset to null afterwards. A widget that
    // already has a manager keeps it.
    const bool borrowed = widget->mWidgetManager == nullptr;
    if (borrowed)
        set_widget_manager_recursive(widget, app_widget_manager());
    control.draw_to(&g, 0, 0);
    if (borrowed)
        set_widget_manager_recursive(widget, nullptr);
}

// Every widget drawn into a new render target; the power-of-two form limits the viewport to the
// application's area, the other blends linearly.
boost::shared_ptr<Kit::RTImage> draw_widgets_into(int width, int height, bool pow2_viewport)
{
    auto image = boost::make_shared<Kit::RTImage>();
    image->Create(width, height);
    Kit::Graphics g(image.get());
    // Example: a 1280x720 application renders into a 2048x1024 target whose viewport covers only
    // 1280x720.
    if (pow2_viewport) {
        image->SetViewport(0, 0, app_width(), app_height(), 0.0f, 1.0f);
    } else {
        g.SetLinearBlend(true);
    }
    g.BeginDraw();
    // Without a widget manager, the image comes back empty but created.
    if (Kit::WidgetManager* manager = app_widget_manager())
        manager->DrawWidgets(&g);
    g.EndDraw();
    return image;
}

std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    // A string of only blanks gives an empty string; "  Arial " gives "Arial".
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::size_t file_name_start(const std::string& path)
{
    // Either kind of slash separates. Example: "a\\b/c.png" gives 4, and a path with no slash
    // gives 0.
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? 0 : separator + 1;
}

template <class T>
int parse_values_as(const std::string& text, T* values, int count)
{
    std::vector<int> read;
    // values must have room for as many entries as are read. The return value is that count.
    parse_int_list(read, text, count > 0 ? static_cast<std::size_t>(count) : 0);
    for (std::size_t i = 0; i < read.size(); ++i)
        values[i] = static_cast<T>(read[i]);
    return static_cast<int>(read.size());
}

}  // namespace

Kit::MemoryImage* create_screen_image(BasicScreen& screen)
{
    Control& control = *screen.control();
    const math::Dimensions2<int> size = screen.control_dimensions();
    // The caller owns the returned raw image. It is sized to the screen's control dimensions and
    // cleared before painting.
    auto* image = new Kit::MemoryImage(Kit::kit_app_instance);
    image->Create(size.width, size.height);
    image->Clear();
    paint_for_texture(*image, [&] {
        Kit::Graphics g(image);
        g.SetLinearBlend(false);
        draw_screen_control(control, g, 0, 0);
    });
    return image;
}

void paint_for_texture(Kit::MemoryImage& image, const std::function<void()>& paint)
{
    // Every picture this thread (the main thread, which paints) restored since the last painting,
    // or since the application began, for the screen being left and the one coming: the pictures
    // a loader thread reads stay.
    Kit::RestoredBitsLog& restored = Kit::RestoredBitsLog::ThisThread();
    paint();
    // Set only after the paint, so the image's bits can be purged along with the restored
    // pictures.
    image.mPurgeBits = true;
    if (Kit::kit_app_instance && Kit::kit_app_instance->mD3DInterface)
        Kit::kit_app_instance->mD3DInterface->PurgeRestoredBits(restored.images());
    // Cleared afterwards, so the next painting sees only pictures restored after this one.
    restored.clear();
}

Kit::RTImage* create_screen_image_rt(BasicScreen& screen)
{
    Control& control = *screen.control();
    auto* image = new Kit::RTImage();
    // Always 1024x1024 whatever the screen's size. The control is drawn at its own position, and
    // the caller owns the image.
    image->Create(1024, 1024);
    Kit::Graphics g(image);
    g.SetLinearBlend(true);
    g.BeginDraw();
    const math::Point2<int> position = control.get_position();
    draw_screen_control(control, g, position.x, position.y);
    g.EndDraw();
    return image;
}

boost::shared_ptr<Kit::MemoryImage> render_control(Control& control)
{
    const math::Dimensions2<int> size = control.get_dimensions();
    auto image = boost::make_shared<Kit::MemoryImage>(Kit::kit_app_instance);
    image->Create(size.width, size.height);
    image->Clear();
    Kit::Graphics g(image.get());
    draw_detached_control(control, g);
    return image;
}

boost::shared_ptr<Kit::RTImage> render_control_rt(Control& control)
{
    const math::Dimensions2<int> size = control.get_dimensions();
    // A zero width or height gives an empty pointer rather than a target.
    if (size.width == 0 || size.height == 0)
        return {};
    auto image = boost::make_shared<Kit::RTImage>();
    image->Create(size.width, size.height);
    image->Clear();
    Kit::Graphics g(image.get());
    g.BeginDraw();
    draw_detached_control(control, g);
    g.EndDraw();
    return image;
}

boost::shared_ptr<Kit::RTImage> render_widgets_pow2()
{
    std::uint32_t width = static_cast<std::uint32_t>(app_width());
    std::uint32_t height = static_cast<std::uint32_t>(app_height());
    // Each side is rounded up on its own, so a 1280x720 application gives 2048x1024.
    next_power_of_two(width);
    next_power_of_two(height);
    return draw_widgets_into(static_cast<int>(width), static_cast<int>(height), true);
}

boost::shared_ptr<Kit::RTImage> render_widgets() { return draw_widgets_into(app_width(), app_height(), false); }

void capture_screen(Kit::MemoryImage& image)
{
    ProfileScope scope("capture_screen");
    // The destination must match the application's size exactly, otherwise a runtime error is
    // raised.
    if (image.GetWidth() != app_width() || image.GetHeight() != app_height())
        raise_runtime_error(throw_location{"src/velto/kit/utils", __LINE__, "velto::kit::capture_screen"},
                            "Attempt to capture the screen in the invalid size of the image");
    const boost::shared_ptr<Kit::RTImage> rendered = render_widgets_pow2();
    Kit::MemoryImage dd_image(Kit::kit_app_instance);
    const std::uint32_t* bits = rendered->IsValid() ? rendered->GetBits() : nullptr;
    // A render target that is invalid or has no bits leaves the destination untouched.
    if (!bits)
        return;
    dd_image.SetBits(bits, rendered->GetWidth(), rendered->GetHeight());
    Kit::Graphics g(&image);
    ProfileScope draw_scope("g.DrawImage(&dd_image, 0, 0)");
    // The power-of-two render is larger than the destination, so only its top-left area, the size
    // of the application, lands in it.
    g.DrawImage(&dd_image, 0, 0);
}

void set_widget_manager_recursive(Kit::WidgetContainer* widget, Kit::WidgetManager* manager)
{
    if (!widget)
        return;
    widget->mWidgetManager = manager;
    // Every descendant gets the same manager, which may be null.
    for (Kit::WidgetContainer* child : widget->mWidgets)
        set_widget_manager_recursive(child, manager);
}

void Vector4::transform(float* v, const float* m)
{
    // The inputs are copied first, so v can be overwritten in place. v is treated as a row vector
    // times a row-major 4x4 matrix: v'[c] = sum of v[k] * m[4k + c].
    const float x = v[0], y = v[1], z = v[2], w = v[3];
    for (int c = 0; c < 4; ++c)
        v[c] = x * m[c] + y * m[4 + c] + z * m[8 + c] + w * m[12 + c];
}

void draw_image_transform(Kit::Graphics& g, Kit::MemoryImage* image, const SourceRect& s, const float* matrix)
{
    ProfileScope scope("DrawImageTransform3F");
    // A null or empty image draws nothing, which also rules out division by zero in the UV step.
    if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return;
    const double image_width = image->GetWidth(), image_height = image->GetHeight();
    // Example: a 256-wide image with s.x 64 and s.w 128 maps to u from 0.25 to 0.75.
    const auto u_left = static_cast<float>(s.x / image_width);
    const auto u_right = static_cast<float>((s.x + s.w) / image_width);
    const auto v_top = static_cast<float>(s.y / image_height);
    const auto v_bottom = static_cast<float>((s.y + s.h) / image_height);
    struct Corner {
        float x, y, u, v;
    };
    // Every corner carries colour 0, which the renderer replaces by the drawing colour: opaque
    // white on the right-hand corners alone would fade a coloured or translucent image across
    // the quad.
    const Corner corners[6] = {{0, 0, u_left, v_top},         {s.w, 0, u_right, v_top},   {0, s.h, u_left, v_bottom},
                               {s.w, s.h, u_right, v_bottom}, {0, s.h, u_left, v_bottom}, {s.w, 0, u_right, v_top}};
    Kit::TriangleVertex vertices[6]{};
    for (int i = 0; i < 6; ++i) {
        float v[4] = {corners[i].x, corners[i].y, 0.0f, 1.0f};
        Vector4::transform(v, matrix);
        // Perspective divide by w. rhw keeps 1/w, and x and y are shifted by half a pixel.
        const float r = 1.0f / v[3];
        vertices[i].x = v[0] * r - 0.5f;
        vertices[i].y = v[1] * r - 0.5f;
        vertices[i].z = 0.0f;
        vertices[i].rhw = r;
        vertices[i].color = 0;
        vertices[i].u = corners[i].u;
        vertices[i].v = corners[i].v;
    }
    // Six vertices make two triangles that cover the source rectangle.
    g.DrawTrianglesTex(image, vertices, 2);
}

void fit_size(int container_width, int container_height, int& content_width, int& content_height, int& offset_x,
              int& offset_y)
{
    // One uniform scale fits the content inside the container. Example: content 400x400 in 800x600
    // scales by min(2, 1.5) = 1.5 to 600x600 with offset (100, 0).
    const float scale = std::min(static_cast<float>(container_width) / static_cast<float>(content_width),
                                 static_cast<float>(container_height) / static_cast<float>(content_height));
    // Sizes are rounded to the nearest integer, and the offsets then centre the rounded size.
    content_width = static_cast<int>(static_cast<float>(content_width) * scale + 0.5f);
    content_height = static_cast<int>(static_cast<float>(content_height) * scale + 0.5f);
    offset_x = (container_width - content_width) / 2;
    offset_y = (container_height - content_height) / 2;
}

void fit_size(float container_width, float container_height, float& content_width, float& content_height,
              float& offset_x, float& offset_y)
{
    // The same fit and centring as the integer form, without rounding.
    const float scale = std::min(container_width / content_width, container_height / content_height);
    content_width *= scale;
    content_height *= scale;
    offset_x = (container_width - content_width) * 0.5f;
    offset_y = (container_height - content_height) * 0.5f;
}

std::uint32_t next_power_of_two(std::uint32_t& v)
{
    // Gives the smallest power of two not below v and writes it back. Example: 1000 becomes 1024,
    // and 0 becomes 1.
    for (int i = 0; i < 32; ++i) {
        const std::uint32_t power = std::uint32_t{1} << i;
        if (power >= v) {
            v = power;
            return power;
        }
    }
    // Reached only for v above 2^31. It returns 2^31 and leaves v as it was.
    return std::uint32_t{1} << 31;
}

float random_between(float a, float b)
{
    if (!(b > a))
        return a;
    // One of 101 evenly spaced values from a to b, both included. When b is not above a, the
    // result is a.
    return a + (b - a) * (static_cast<float>(Kit::Rand() % 101) / 100.0f);
}

Kit::Color white_with_alpha(float alpha)
{
    // Alpha is clamped to 0..1 and rounded, so 0.5 gives 128.
    const float x = std::clamp(alpha, 0.0f, 1.0f);
    return Kit::Color(255, 255, 255, static_cast<int>(x * 255.0f + 0.5f));
}

bool is_first_aspect_closer(float a, float b)
{
    // Compared against the primary display's width over height, and a tie answers false. Example:
    // on 1920x1080, a = 16/9 is closer than b = 4/3.
    const float r = static_cast<float>(GetSystemMetrics(SM_CXSCREEN)) /
                    static_cast<float>(GetSystemMetrics(SM_CYSCREEN));
    return std::fabs(b - r) > std::fabs(a - r);
}

math::Point2<int> game_area_offset()
{
    if (!Kit::kit_app_instance)
        return {0, 0};
    const int* offset = Kit::kit_app_instance->GetScreenOffset();
    return {offset[0], offset[1]};
}

Kit::KitAppBase* get_kit_app_instance() { return Kit::kit_app_instance; }

std::string file_name_of(const std::string& path) { return path.substr(file_name_start(path)); }

std::string folder_of(const std::string& path) { return path.substr(0, file_name_start(path)); }

std::string base_name_of(const std::string& path)
{
    // A name with no dot is returned whole. "dir/a.b.png" gives "a.b".
    const std::string name = file_name_of(path);
    return name.substr(0, name.rfind('.'));
}

bool parse_sys_font_spec(const std::string& text, std::string& face, int& size)
{
    // Example: "sys(Arial, 14)" gives face "Arial" and size 14. Without a comma the size is 12, a
    // larger size is capped at 50, and a third field is ignored.
    const std::size_t marker = text.find("sys");
    // Returns false when "sys", "(" or ")" is missing, and then leaves face and size unchanged.
    if (marker == std::string::npos)
        return false;
    const std::size_t open = text.find('(', marker + 3);
    if (open == std::string::npos)
        return false;
    const std::size_t close = text.find(')', open + 1);
    if (close == std::string::npos)
        return false;
    const std::string inside = text.substr(open + 1, close - open - 1);
    const std::size_t comma = inside.find(',');
    face = trimmed(inside.substr(0, comma));
    size = 12;
    if (comma != std::string::npos) {
        const std::size_t next = inside.find(',', comma + 1);
        long value = 0;
        parse_long(trimmed(inside.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1)),
                   value);
        size = static_cast<int>(std::min(value, 50L));
    }
    return true;
}

boost::shared_ptr<Kit::SysFont> sys_font_from_spec(const std::string& text)
{
    std::string face;
    int size = 0;
    // An unparsable spec gives an empty pointer.
    if (!parse_sys_font_spec(text, face, size))
        return {};
    return get_font(face, size);
}

bool parse_long(const std::string& text, long& value)
{
    // Always returns true. Text that is not a number reads as 0.
    value = std::atol(text.c_str());
    return true;
}

int parse_values(const std::string& text, int* values, int count) { return parse_values_as(text, values, count); }

int parse_values(const std::string& text, long* values, int count) { return parse_values_as(text, values, count); }

std::string zero_padded5(int value)
{
    // Example: 42 gives "00042"; numbers of five or more digits stay as they are.
    std::string text = std::to_string(value);
    if (text.size() < 5)
        text.insert(0, 5 - text.size(), '0');
    return text;
}

}  // namespace velto::kit
