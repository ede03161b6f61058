#include "g/image/image_row.h"

#include <cstring>

namespace velto::g {

ImageRow::~ImageRow() = default;

std::unique_ptr<Image> ImageRow::clone()
{
    auto copy = std::make_unique<ImageRow>();
    copy->set_format(width(), height(), format());
    // Same kind and format: the rows are copied as they are, so keyed pixels
    // and palettised pixels of any type code come along unchanged.
    if (pixels_)
        std::memcpy(copy->pixels_.get(), pixels_.get(), size_t(pitch_) * size_t(height()));
    return copy;
}

void ImageRow::create_storage()
{
    pitch_ = bytes_per_pixel(type()) * width();
    if (width() > 0 && height() > 0 && pitch_ > 0)
        pixels_.reset(new uint8_t[size_t(pitch_) * size_t(height())]);
}

void ImageRow::release_storage()
{
    pixels_.reset();
    Image::clear_color_key();
}

void ImageRow::lock(Lock& lock, const Rect* rect, int32_t mode)
{
    lock.image = this;
    lock.rect = rect ? *rect : get_rect();
    lock.mode = mode;
    lock.pitch = pitch_;
    lock.bits = pixels_ ? pixels_.get() + ptrdiff_t(lock.rect.left) * bytes_per_pixel(type()) +
                              ptrdiff_t(lock.rect.top) * pitch_
                        : nullptr;
}

void ImageRow::unlock(Lock&) {}

}  // namespace velto::g
