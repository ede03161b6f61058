#pragma once
// A decoded picture: width x height pixels 0xAARRGGBB, rows from the top.
#include <cstdint>
#include <memory>

namespace ImageLib {

class Image {
public:
    Image() = default;
    Image(int width, int height);  // pixels allocated, not cleared
    virtual ~Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    std::uint32_t* GetBits() { return mBits.get(); }
    const std::uint32_t* GetBits() const { return mBits.get(); }

    int mWidth = 0;
    int mHeight = 0;
    std::unique_ptr<std::uint32_t[]> mBits;  // null only in an image constructed empty
};

}  // namespace ImageLib
