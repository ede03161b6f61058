/*
 * Allocates an image's pixel buffer of width times height 32-bit words.
 */
#include "imagelib/image.h"

namespace ImageLib {

Image::Image(int width, int height)
    : mWidth(width), mHeight(height), mBits(new std::uint32_t[std::size_t(width) * std::size_t(height)])
{}

}  // namespace ImageLib
