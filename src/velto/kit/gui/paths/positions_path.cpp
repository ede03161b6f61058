/*
 * Holds an ordered list of integer points together with the width and height of the image they
 * came from. load draws the image into a 32-bit memory copy and collects every nonzero pixel in
 * row order. When pixel values differ, it stable-sorts them by the caller's order or by ascending
 * value, so the pixel colours set the sequence. The transforms edit the points in place, and
 * mirroring uses the stored size. write and read use a fixed layout of 32-bit fields, and copying
 * duplicates the whole state.
 */
#include "velto/kit/gui/paths/positions_path.h"

#include "kit/app/kit_app_base.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/image.h"
#include "kit/graphics/memory_image.h"
#include "velto/errors/exception.h"
#include "velto/io/stream.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velto::kit {

namespace {

// This default order sorts by the packed pixel value, in ascending order.
bool value_less(const PixelPoint& a, const PixelPoint& b) { return a.value < b.value; }

// rounded adds 0.5 and then truncates, so 2.5 gives 3 and 2.4 gives 2.
int rounded(float value) { return static_cast<int>(value + 0.5f); }

// A count of -2 announces that the real count follows.
constexpr std::int32_t long_count_marker = -2;

}  // namespace

struct PositionsPath::_Impl_ {
    std::vector<math::Point2<int>> points;
    int width = 0;
    int height = 0;
};

PositionsPath::PositionsPath() : impl_(std::make_unique<_Impl_>()) {}

PositionsPath::PositionsPath(Kit::Image* image) : PositionsPath() { load(image); }

PositionsPath::PositionsPath(Kit::Image* image, const Order& order) : PositionsPath() { load(image, order); }

PositionsPath::PositionsPath(const PositionsPath& other) : impl_(std::make_unique<_Impl_>(*other.impl_)) {}

// Assignment copies into the existing state object, so impl_ keeps its allocation.
PositionsPath& PositionsPath::operator=(const PositionsPath& other)
{
    *impl_ = *other.impl_;
    return *this;
}

PositionsPath::~PositionsPath() = default;

void PositionsPath::load(const boost::shared_ptr<Kit::Image>& image, const Order& order) { load(image.get(), order); }

void PositionsPath::load(Kit::Image* image, const Order& order)
{
    // A null image leaves both the points and the stored size unchanged.
    if (!image)
        return;
    impl_->width = image->GetWidth();
    impl_->height = image->GetHeight();
    // Every kind of image becomes 32-bit ARGB pixels.
    Kit::MemoryImage copy(Kit::kit_app_instance);
    copy.Create(impl_->width, impl_->height);
    // Zero is the value the scan treats as no point, so the copy starts cleared.
    copy.Clear();
    {
        Kit::Graphics g(&copy);
        g.DrawImage(image, 0, 0);
    }
    std::vector<PixelPoint> found;
    bool values_differ = false;
    // A zero width or height skips the scan and leaves the path empty.
    if (const std::uint32_t* bits = impl_->width > 0 && impl_->height > 0 ? copy.GetBits() : nullptr) {
        for (int y = 0; y < impl_->height; ++y)
            for (int x = 0; x < impl_->width; ++x) {
                const std::uint32_t value = bits[static_cast<std::size_t>(y) * impl_->width + x];
                if (value == 0)
                    continue;
                // This records only whether two neighbours in scan order differ. If every value is
                // equal, the row order is already final and the sort is skipped.
                if (!found.empty() && found.back().value != value)
                    values_differ = true;
                found.push_back(PixelPoint{value, {x, y}});
            }
    }
    impl_->points.clear();
    impl_->points.reserve(found.size());
    if (values_differ)
        std::stable_sort(found.begin(), found.end(), order ? order : Order(&value_less));
    for (const PixelPoint& pixel : found)
        impl_->points.push_back(pixel.position);
}

const math::Point2<int>& PositionsPath::position(std::uint32_t index) const
{
    // An index past the end throws instead of reading outside the vector.
    if (index >= impl_->points.size())
        raise_runtime_error(throw_location{"PositionsPath", 256, "velto::kit::PositionsPath::position"},
                            "Attempt to take non-existent positions-path's position");
    return impl_->points[index];
}

std::int32_t PositionsPath::size() const { return static_cast<std::int32_t>(impl_->points.size()); }
bool PositionsPath::is_empty() const { return impl_->points.empty(); }
int PositionsPath::width() const { return impl_->width; }
int PositionsPath::height() const { return impl_->height; }
void PositionsPath::push_back(const math::Point2<int>& point) { impl_->points.push_back(point); }
// Inserting at the front shifts every stored point, so the cost grows with the size of the path.
void PositionsPath::push_front(const math::Point2<int>& point) { impl_->points.insert(impl_->points.begin(), point); }

void PositionsPath::append(const math::Point2<int>* points, std::int32_t count)
{
    // A null pointer or a non-positive count appends nothing.
    if (points && count > 0)
        impl_->points.insert(impl_->points.end(), points, points + count);
}

void PositionsPath::clear() { impl_->points.clear(); }

void PositionsPath::translate(const math::Point2<int>& offset)
{
    for (math::Point2<int>& p : impl_->points)
        p = p + offset;
}

void PositionsPath::mirror_x()
{
    for (math::Point2<int>& p : impl_->points)
        p.x = impl_->width - p.x - 1;
}

void PositionsPath::mirror_y()
{
    for (math::Point2<int>& p : impl_->points)
        p.y = impl_->height - p.y - 1;
}

void PositionsPath::rotate(float angle, const math::Point2<int>& centre)
{
    if (impl_->points.empty())
        return;
    const float c = std::cos(angle), s = std::sin(angle);
    const auto cx = static_cast<float>(centre.x), cy = static_cast<float>(centre.y);
    for (math::Point2<int>& p : impl_->points) {
        const float dx = static_cast<float>(p.x) - cx, dy = static_cast<float>(p.y) - cy;
        // This rotates about the centre by an angle in radians. A quarter turn about (0,0) sends
        // (1,0) to (0,1).
        p = {rounded(cx + dx * c - dy * s), rounded(cy + dx * s + dy * c)};
    }
}

void PositionsPath::scale(float sx, float sy, const math::Point2<int>& centre)
{
    const auto cx = static_cast<float>(centre.x), cy = static_cast<float>(centre.y);
    // Each offset from the centre is scaled. With sx 2 about (10,10), the point (12,10) goes to
    // (14,10).
    for (math::Point2<int>& p : impl_->points)
        p = {rounded(cx + sx * (static_cast<float>(p.x) - cx)), rounded(cy + sy * (static_cast<float>(p.y) - cy))};
}

void PositionsPath::write(velto::io::OStream& out) const
{
    // The layout is a leading zero that read skips, then width, height and count, then x and y for
    // each point, every field written by write_pod32.
    velto::io::write_pod32(out, std::int32_t{0});
    velto::io::write_pod32(out, static_cast<std::int32_t>(impl_->width));
    velto::io::write_pod32(out, static_cast<std::int32_t>(impl_->height));
    velto::io::write_pod32(out, size());
    for (const math::Point2<int>& p : impl_->points) {
        velto::io::write_pod32(out, static_cast<std::int32_t>(p.x));
        velto::io::write_pod32(out, static_cast<std::int32_t>(p.y));
    }
}

void PositionsPath::read(velto::io::IStream& in)
{
    std::int32_t ignored = 0, width = 0, height = 0, count = 0;
    velto::io::read_pod32(in, ignored);
    velto::io::read_pod32(in, width);
    velto::io::read_pod32(in, height);
    velto::io::read_pod32(in, count);
    // The -2 marker means a second count field follows. write never emits it, since size() is
    // never negative, but read accepts it.
    if (count == long_count_marker)
        velto::io::read_pod32(in, count);
    // A failed header read leaves the path untouched.
    if (!in)
        return;
    impl_->width = width;
    impl_->height = height;
    impl_->points.clear();
    // Any other negative count fails the stream after the size has been taken and the points
    // cleared.
    if (count < 0) {
        in.setstate(velto::io::Stream::state_fail);
        return;
    }
    // Points are appended as they are read, so a damaged count cannot reserve memory it does not
    // cover.
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t x = 0, y = 0;
        velto::io::read_pod32(in, x);
        velto::io::read_pod32(in, y);
        // If the stream runs short, the points read so far are kept and reading stops.
        if (!in)
            return;
        impl_->points.push_back({x, y});
    }
}

bool is_inside(const PositionsPath& path, const math::Point2<int>& origin, const math::Dimensions2<int>& size)
{
    for (std::int32_t i = 0; i < path.size(); ++i) {
        const math::Point2<int>& p = path.position(static_cast<std::uint32_t>(i));
        // Bounds are inclusive at both ends, so with origin 0 and width 10, x 10 still counts as
        // inside. An empty path always counts as inside.
        if (p.x < origin.x || p.x > origin.x + size.width || p.y < origin.y || p.y > origin.y + size.height)
            return false;
    }
    return true;
}

velto::io::OStream& operator<<(velto::io::OStream& out, const PositionsPath& path)
{
    path.write(out);
    return out;
}

velto::io::IStream& operator>>(velto::io::IStream& in, PositionsPath& path)
{
    path.read(in);
    return in;
}

}  // namespace velto::kit
