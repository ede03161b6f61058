#pragma once
// Image whose pixels lie in system memory, row after row without gaps.

#include "g/image/image.h"

#include <memory>

namespace velto::g {

class ImageRow : public Image {
public:
    ImageRow() = default;
    ~ImageRow() override;

    // Same size, format (own copy of a palette) and pixel bytes; key and clip off.
    std::unique_ptr<Image> clone() override;
    // Allocates width x height pixels; the new pixels are not cleared.
    void create_storage() override;
    // Frees the pixels and turns the colour key off.
    void release_storage() override;
    void lock(Lock& lock, const Rect* rect, int32_t mode) override;
    void unlock(Lock& lock) override;

    uint8_t* pixels() { return pixels_.get(); }
    const uint8_t* pixels() const { return pixels_.get(); }
    int32_t pitch() const { return pitch_; }

private:
    std::unique_ptr<uint8_t[]> pixels_;
    int32_t pitch_ = 0;
};

}  // namespace velto::g
