#pragma once
// An ordered list of integer points along which an effect moves a sprite. A path is read from an
// image: every non-empty pixel becomes a point and the points follow the pixel values (lowest
// first), so an artist draws a path as a line whose colour rises from its start to its end. The
// whole path can be moved, mirrored, rotated and scaled. Main thread only.
#include "velto/math/dimensions2.h"
#include "velto/math/point2.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>

namespace Kit {
class Image;
}

namespace velto::io {
class IStream;
class OStream;
}  // namespace velto::io

namespace velto::kit {

// A pixel of a path image while the path is read: its 32-bit ARGB value and where it lies.
struct PixelPoint {
    std::uint32_t value = 0;
    math::Point2<int> position;
};

class PositionsPath {
public:
    // Whether the first pixel comes before the second.
    using Order = boost::function<bool(const PixelPoint&, const PixelPoint&)>;

    PositionsPath();
    // A null image gives an empty path.
    explicit PositionsPath(Kit::Image* image);
    PositionsPath(Kit::Image* image, const Order& order);
    PositionsPath(const PositionsPath& other);
    PositionsPath& operator=(const PositionsPath& other);
    ~PositionsPath();

    // Replaces the points and the size by those of the image; a null image changes nothing.
    // Points of equal pixel value keep their reading order; when every pixel has the same value
    // the order is not consulted at all.
    void load(Kit::Image* image, const Order& order = Order());
    void load(const boost::shared_ptr<Kit::Image>& image, const Order& order = Order());

    // Raises std::runtime_error past the end.
    const math::Point2<int>& position(std::uint32_t index) const;
    std::int32_t size() const;
    bool is_empty() const;
    // The size of the image the points were read from.
    int width() const;
    int height() const;

    void push_back(const math::Point2<int>& point);
    void push_front(const math::Point2<int>& point);
    void append(const math::Point2<int>* points, std::int32_t count);
    // Removes the points; the size stays.
    void clear();
    void translate(const math::Point2<int>& offset);
    // x = width - x - 1.
    void mirror_x();
    // y = height - y - 1.
    void mirror_y();
    // Turns about the centre (clockwise on the screen for a positive angle in radians).
    void rotate(float angle, const math::Point2<int>& centre);
    void scale(float sx, float sy, const math::Point2<int>& centre);

    void write(velto::io::OStream& out) const;
    // A damaged count fails the stream and leaves the points read so far.
    void read(velto::io::IStream& in);

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

// Every point inside the rectangle from origin to origin + size, both ends included.
bool is_inside(const PositionsPath& path, const math::Point2<int>& origin, const math::Dimensions2<int>& size);

velto::io::OStream& operator<<(velto::io::OStream& out, const PositionsPath& path);
velto::io::IStream& operator>>(velto::io::IStream& in, PositionsPath& path);

}  // namespace velto::kit
