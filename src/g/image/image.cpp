/*
 * Implements what every image shares: colour keys, single-pixel reads, the bounds of content
 * pixels and the running of operations. An operation gets its rectangle clipped in visit, then
 * dispatch calls the visit overload for the image's pixel struct. fill and assign_from take an
 * operation from the image's context, point it at rectangles in their own frame, run it and hand
 * it back through OpHolder, whose deleter calls release_op. Pixel access goes through Lock records
 * that unlock themselves on destruction.
 */
#include "g/image/image.h"

#include "g/image/image_context.h"
#include "g/ops/op.h"

#include <algorithm>

namespace velto::g {

namespace {

// Restores an operation's rectangle pointer when a visit ends, so the
// operation never keeps a pointer into the visit's frame.
class RectRedirect {
public:
    // The old pointer is saved before redirecting, so repeated or nested visits each put back what
    // they found.
    RectRedirect(Op& op, Rect* to) : op_(op), saved_(op.rect) { op.rect = to; }
    ~RectRedirect() { op_.rect = saved_; }
    RectRedirect(const RectRedirect&) = delete;
    RectRedirect& operator=(const RectRedirect&) = delete;

private:
    Op& op_;
    Rect* saved_;
};

// Deleter for unique_ptr that returns the operation to the context that made it rather than
// deleting it directly.
struct OpReleaser {
    const ImageContext& context;
    void operator()(Op* op) const { context.release_op(op); }
};

template <class Operation>
using OpHolder = std::unique_ptr<Operation, OpReleaser>;

// Assembles a little-endian value: bytes 0x34, 0x12 with bytes = 2 give 0x1234.
uint32_t read_value(const uint8_t* at, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= uint32_t(at[i]) << (8 * i);
    return v;
}

// Bits that tell content from the key, per type code; type 3 compares its
// alpha byte with 0 instead of the key.
bool content_test(int type, uint32_t key_pixel, uint32_t& mask, uint32_t& key)
{
    key = key_pixel;
    switch (type) {
    // Only the low three bytes count, so the filler byte of Rgbx8888 never makes a pixel content.
    case pel_type::rgb888:
    case pel_type::rgbx8888:
        mask = 0x00FFFFFFu;
        return true;
    case pel_type::rgba8888:
        mask = 0xFF000000u;
        key = 0;
        return true;
    case pel_type::rgbx5551:
        mask = 0x7FFFu;
        return true;
    case pel_type::rgbx4444:
        mask = 0x0FFFu;
        return true;
    case pel_type::rgb565:
    case pel_type::rgba5551:
    case pel_type::rgba4444:
    case pel_type::reserved10:
    case pel_type::reserved12:
        mask = 0xFFFFu;
        return true;
    case pel_type::index8:
        mask = 0xFFu;
        return true;
    case pel_type::reserved11:
        mask = 0xFFFFFFFFu;
        return true;
    // Unknown type codes return false, and find_opaque_bounds then leaves its output untouched.
    default:
        return false;
    }
}

// left starts at width and right at -1 so the first content row sets both. Content at x 2 to 5 in
// rows 1 and 3 gives {2, 1, 6, 4}.
template <int Bytes>
void scan_content(const Image::Lock& lock, int32_t width, int32_t height, uint32_t mask, uint32_t key, Rect& out)
{
    int32_t left = width, right = -1, top = -1, bottom = -1;
    const uint8_t* row = lock.bits;
    for (int32_t y = 0; y < height; ++y, row += lock.pitch) {
        int32_t first = -1, last = -1;
        for (int32_t x = 0; x < width; ++x) {
            // The XOR keeps only the bits that differ from the key, and the mask keeps those that
            // count.
            if (((read_value(row + x * Bytes, Bytes) ^ key) & mask) != 0) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        if (first < 0)
            continue;
        left = std::min(left, first);
        right = std::max(right, last + 1);
        if (top < 0)
            top = y;
        bottom = y + 1;
    }
    // With no content, out keeps the empty rectangle its caller set.
    if (top < 0)
        return;
    out = Rect{left, top, right, bottom};
}

}  // namespace

Image::Lock::~Lock()
{
    // A Lock that was never filled has no bits, so its destruction makes no unlock call.
    if (bits && image)
        image->unlock(*this);
}

Image::Image() = default;
Image::~Image() = default;

void Image::set_color_key(uint32_t pixel)
{
    key_on_ = 1;
    key_pixel_ = pixel;
    // The key is kept in two forms: the raw pixel for comparisons in this format and its Rgbx8888
    // conversion.
    key_colour_ = format_.convert_pixel(pixel, pel_type::rgbx8888);
}

void Image::clear_color_key() { key_on_ = 0; }

void Image::set_color_key_argb(uint32_t argb)
{
    set_color_key(format_.from_argb(argb));
    // Overwrites the converted colour with the colour as given, so a palette's nearest entry does
    // not replace it.
    key_colour_ = argb;
}

Rect Image::get_rect() const { return Rect{0, 0, width_, height_}; }

const ImageContext& Image::context() const { return ImageContext::default_context(); }

void Image::set_format(int32_t width, int32_t height, const PelFmt& format)
{
    // Storage is released before the size and format change, so release_storage still sees the old
    // format; create_storage then sizes for the new one.
    release_storage();
    width_ = width;
    height_ = height;
    format_ = format;
    create_storage();
    if (clip_on_)
        clip_rect_ = get_rect();
}

uint32_t Image::get_pixel(int32_t x, int32_t y)
{
    // Out-of-range coordinates and a lock that yields no bits both read as 0.
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    const Rect at{x, y, x + 1, y + 1};
    Lock lock;
    this->lock(lock, &at, lock_read);
    if (!lock.bits)
        return 0;
    switch (type()) {
    case pel_type::rgb888:
    case pel_type::rgbx8888:
        // Three bytes for both types, so the Rgbx8888 filler byte is dropped.
        return read_value(lock.bits, 3);
    case pel_type::rgba8888:
        return read_value(lock.bits, 4);
    case pel_type::rgb565:
    case pel_type::rgbx5551:
    case pel_type::rgba5551:
    case pel_type::rgbx4444:
    case pel_type::rgba4444:
        return read_value(lock.bits, 2);
    case pel_type::index8:
        return lock.bits[0];
    default:
        return 0;
    }
}

void Image::find_opaque_bounds(Rect& out)
{
    uint32_t mask = 0, key = 0;
    // An unknown type code returns before out is touched; past this point out starts as the empty
    // rectangle.
    if (!content_test(type(), key_pixel_, mask, key))
        return;
    out = Rect{};
    if (width_ < 1 || height_ < 1)
        return;
    Lock lock;
    this->lock(lock, nullptr, lock_read);
    if (!lock.bits)
        return;
    // One instance per pixel size, so the inner loop reads a fixed byte count.
    switch (bytes_per_pixel(type())) {
    case 1:
        scan_content<1>(lock, width_, height_, mask, key, out);
        break;
    case 2:
        scan_content<2>(lock, width_, height_, mask, key, out);
        break;
    case 3:
        scan_content<3>(lock, width_, height_, mask, key, out);
        break;
    case 4:
        scan_content<4>(lock, width_, height_, mask, key, out);
        break;
    default:
        break;
    }
}

void Image::visit(Op& op)
{
    Rect clipped = op.rect ? *op.rect : get_rect();
    if (clip_on_) {
        // An empty rectangle is dropped only when clipping is on; without clipping it is
        // dispatched as given.
        if (clipped.empty())
            return;
        clipped.left = std::max(clipped.left, clip_rect_.left);
        clipped.top = std::max(clipped.top, clip_rect_.top);
        clipped.right = std::min(clipped.right, clip_rect_.right);
        clipped.bottom = std::min(clipped.bottom, clip_rect_.bottom);
        // Raising right and bottom to at least left and top makes a rectangle outside the clip
        // empty instead of inverted: clip {0,0,10,10} and rectangle {20,0,30,5} give {20,0,20,5}.
        clipped.right = std::max(clipped.right, clipped.left);
        clipped.bottom = std::max(clipped.bottom, clipped.top);
    }
    // During dispatch op.rect points at the clipped copy; the caller's pointer comes back when the
    // redirect is destroyed, also if dispatch throws.
    RectRedirect redirect(op, &clipped);
    dispatch(op);
}

void Image::dispatch(Op& op)
{
    // A palette takes precedence over the type code.
    if (format_.palette()) {
        op.visit_palette();
        return;
    }
    switch (type()) {
    case pel_type::rgb888:
        // The null pointer carries only the pixel struct's type, to choose the overload.
        op.visit(static_cast<Rgb888*>(nullptr));
        break;
    case pel_type::rgbx8888:
        op.visit(static_cast<Rgbx8888*>(nullptr));
        break;
    case pel_type::rgba8888:
        op.visit(static_cast<Rgba8888*>(nullptr));
        break;
    case pel_type::rgb565:
        op.visit(static_cast<Rgb565*>(nullptr));
        break;
    case pel_type::rgbx5551:
        op.visit(static_cast<Rgbx5551*>(nullptr));
        break;
    case pel_type::rgba5551:
        op.visit(static_cast<Rgba5551*>(nullptr));
        break;
    case pel_type::rgbx4444:
        op.visit(static_cast<Rgbx4444*>(nullptr));
        break;
    case pel_type::rgba4444:
        op.visit(static_cast<Rgba4444*>(nullptr));
        break;
    case pel_type::index8:
        op.visit(static_cast<Index8*>(nullptr));
        break;
    case pel_type::reserved10:
        op.visit(static_cast<Reserved10*>(nullptr));
        break;
    case pel_type::reserved11:
        op.visit(static_cast<Reserved11*>(nullptr));
        break;
    case pel_type::reserved12:
        op.visit(static_cast<Reserved12*>(nullptr));
        break;
    default:
        break;
    }
}

void Image::fill(uint32_t pixel, const Rect* rect)
{
    const ImageContext& factory = context();
    OpHolder<UOpFillStd> op(factory.make_fill(pixel), OpReleaser{factory});
    Rect area;
    // Copied into a local so the operation points at storage in this frame; visit then points it
    // at its own clipped copy.
    if (rect)
        area = *rect;
    op->rect = rect ? &area : nullptr;
    op->target = this;
    visit(*op);
}

void Image::assign_from(int32_t x, int32_t y, Image& source, const Rect* source_rect)
{
    const ImageContext& factory = context();
    OpHolder<OpAssignStd> op(factory.make_assign(), OpReleaser{factory});
    const Rect from = source_rect ? *source_rect : source.get_rect();
    // The destination has the source rectangle's size at (x, y): source {4,4,10,8} and (1,2) give
    // {1,2,7,6}.
    const Rect dest{x, y, x + from.width(), y + from.height()};
    clip_and_visit(dest, source, &from, *op);
}

void Image::clip_and_visit(const Rect& dest, Image& source, const Rect* source_rect, BOp& op)
{
    Rect from = source_rect ? *source_rect : Rect{0, 0, source.width(), source.height()};
    if (clip_on_) {
        const int32_t left = std::max(dest.left, clip_rect_.left);
        const int32_t top = std::max(dest.top, clip_rect_.top);
        const int32_t right = std::min(dest.right, clip_rect_.right);
        const int32_t bottom = std::min(dest.bottom, clip_rect_.bottom);
        // Clamping at zero makes a destination outside the clip return early.
        const int32_t w = std::max(right, left) - left;
        const int32_t h = std::max(bottom, top) - top;
        if (w <= 0 || h <= 0)
            return;
        // The source moves by as much as the destination's left and top were cut and takes the
        // clipped size: dest {-3,0,5,4} under clip {0,0,100,100} moves the source left edge by 3
        // and gives width 5.
        from.left += left - dest.left;
        from.top += top - dest.top;
        from.right = from.left + w;
        from.bottom = from.top + h;
    }
    Rect to = dest;
    op.target = this;
    op.rect = &to;
    op.source = &source;
    op.source_rect = &from;
    visit(op);
    // Both pointers lead into this frame, so they are cleared before returning.
    op.rect = nullptr;
    op.source_rect = nullptr;
}

}  // namespace velto::g
