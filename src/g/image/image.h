#pragma once
// The abstract image of the pixel library: size, pixel format, colour key and
// clip rectangle, with pixel access through locks. Pixel work is done by
// operations (see op.h) that the image's context builds and the image visits.

#include "g/image/rect.h"
#include "g/pixels/pel_fmt.h"

#include <cstdint>
#include <memory>

namespace velto::g {

class ImageContext;
class Op;
class BOp;

class Image {
public:
    enum LockMode : int32_t {
        lock_read_write = 0,
        lock_read = 1,
        lock_write = 2,
        // Write whose previous contents need not be kept.
        lock_discard = 3,
    };

    // Access to a locked rectangle; released by its destructor on every path.
    class Lock {
    public:
        Lock() = default;
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        virtual ~Lock();

        Image* image = nullptr;
        Rect rect;
        int32_t mode = lock_read_write;
        // First byte of the rectangle's top-left pixel; null when nothing is locked.
        uint8_t* bits = nullptr;
        // Bytes from one row to the next.
        int32_t pitch = 0;
    };

    Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    // A new image of the same kind with the same size, format and pixels.
    virtual std::unique_ptr<Image> clone() = 0;
    virtual void create_storage() = 0;
    virtual void release_storage() = 0;
    // Fills the record with access to the rectangle (null: the whole image).
    // No bounds check: callers pass rectangles inside the image.
    virtual void lock(Lock& lock, const Rect* rect, int32_t mode) = 0;
    virtual void unlock(Lock& lock) = 0;

    // Turns the key on with a pixel value of the image's own format.
    virtual void set_color_key(uint32_t pixel);
    // Turns the key off, keeping both key values.
    virtual void clear_color_key();
    // The pixel at (x, y) in the image's own format; 0 outside the image.
    virtual uint32_t get_pixel(int32_t x, int32_t y);
    virtual Rect get_rect() const;
    // Smallest rectangle holding every content pixel: pixels that differ from
    // the key pixel, or with non-zero alpha for Rgba8888. {0,0,0,0} when none.
    virtual void find_opaque_bounds(Rect& out);
    // The factory of this image's operations.
    virtual const ImageContext& context() const;

    // Releases the storage, takes the new size and format (deep copy of a
    // palette) and creates storage; a clip rectangle in force becomes the
    // whole image.
    void set_format(int32_t width, int32_t height, const PelFmt& format);
    // Key given as a 0xAARRGGBB colour (nearest entry with a palette).
    void set_color_key_argb(uint32_t argb);

    // Runs an operation on this image: settles and clips its rectangle, then
    // dispatches on the format.
    void visit(Op& op);
    // Calls the operation's visit for this image's format, without touching
    // its rectangle: the palette visit when the format has a palette, else the
    // visit of the type code (codes 1 to 12; any other runs nothing).
    void dispatch(Op& op);

    // Sets every pixel of the rectangle (null: whole image) to a pixel value of
    // this image's format.
    void fill(uint32_t pixel, const Rect* rect = nullptr);
    // Copies the source rectangle (null: whole source) so that its top-left
    // pixel lands on (x, y), converting formats and skipping keyed pixels.
    void assign_from(int32_t x, int32_t y, Image& source, const Rect* source_rect = nullptr);
    // Clips destination `dest` to the clip rectangle, moves the source
    // rectangle accordingly, and runs the two-image operation.
    void clip_and_visit(const Rect& dest, Image& source, const Rect* source_rect, BOp& op);
    // Gives this image width x height and the source's format, filled with the source
    // resampled in mode (a ResampleMode, resample.h). The source may be this image.
    void resize(Image& source, int32_t width, int32_t height, uint32_t mode);

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    const PelFmt& format() const { return format_; }
    int32_t type() const { return format_.type(); }
    bool key_on() const { return key_on_ != 0; }
    // The key as a pixel value of the image's format; 0 before the first key.
    uint32_t key_pixel() const { return key_pixel_; }
    // The key as a colour: converted to Rgbx8888, or the colour given to set_color_key_argb.
    uint32_t key_colour() const { return key_colour_; }
    bool clip_on() const { return clip_on_ != 0; }
    const Rect& clip_rect() const { return clip_rect_; }
    // The owner of an image limits every operation on it to a clip rectangle.
    void set_clip(bool on, const Rect& rect)
    {
        clip_on_ = on;
        clip_rect_ = rect;
    }

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    PelFmt format_;
    int32_t key_on_ = 0;
    uint32_t key_colour_ = 0;
    uint32_t key_pixel_ = 0;
    int32_t clip_on_ = 0;
    Rect clip_rect_;
};

}  // namespace velto::g
