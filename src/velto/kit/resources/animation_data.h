#pragma once
// Frame tables of image animations: where each frame of an image that holds a sequence of frames
// lies. Either a regular grid over the image (AnimationRegularData) or the frame rectangles read
// from the image's "_anim.dat" companion (AnimationOptimizedData), whose frames are cut to their
// visible pixels and placed in their frame by an offset.
#include <cstdint>
#include <string>
#include <vector>

namespace Kit {
class Image;
}

namespace velto::kit {

struct AnimationFrame {
    std::int32_t offset_x = 0;  // of the rectangle within the frame
    std::int32_t offset_y = 0;
    std::int32_t left = 0;  // the rectangle in the image; right and bottom exclusive
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    bool operator==(const AnimationFrame&) const = default;
};

struct AnimationFrameSize {
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const AnimationFrameSize&) const = default;
};

class AnimationData {
public:
    virtual ~AnimationData();
    virtual int frame_count() const = 0;
    virtual const AnimationFrameSize& frame_size() const = 0;
    // The frame of the index; a record of zeros for an index not below the count.
    virtual const AnimationFrame& frame(unsigned index) const = 0;
};

// The frames and frame size both kinds of table hold.
class AnimationFrames : public AnimationData {
public:
    int frame_count() const override;
    const AnimationFrameSize& frame_size() const override;
    const AnimationFrame& frame(unsigned index) const override;

protected:
    std::vector<AnimationFrame> frames_;
    AnimationFrameSize frame_size_;
};

class AnimationRegularData : public AnimationFrames {
public:
    // The image's size cut into its columns and rows (as the resource manifest gave them).
    explicit AnimationRegularData(const Kit::Image& image);
    // A grid of columns x rows cells over width x height pixels; remainder pixels at the right
    // and bottom belong to no frame. Frames run down each column first: index = column * rows + row.
    // A grid of more cells than Kit::ImageGridFits allows is taken as one cell (logged).
    AnimationRegularData(int width, int height, int columns, int rows);
};

// "_anim.dat": an object stream holding a version byte 0, the frame count (int32; -2 is followed
// by the count as a second int32), per frame a byte 0 and left, top, right, bottom, offset x,
// offset y (int32 each), then the frame width and height.
class AnimationOptimizedData : public AnimationFrames {
public:
    // Reads the file from an archive or the disk; false when it is found nowhere, does not open,
    // or holds a rectangle, offset or frame size beyond the largest image side (logged). A file
    // that ends early keeps the frames read before its end.
    bool load(const std::string& path);
    // Writes the file; false when it cannot be written.
    bool save(const std::string& path) const;

    // For writing a table made in code.
    void set_frames(std::vector<AnimationFrame> frames, AnimationFrameSize size);

private:
    bool refuse(const std::string& path, const char* what);
};

}  // namespace velto::kit
