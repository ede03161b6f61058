/*
 * Builds frame tables for image animations: either a regular grid computed from an image's size
 * and its column and row counts, or a table read from and written to a binary file. Both kinds
 * fill the frame vector and frame size of AnimationFrames, which frame_count, frame_size and frame
 * then serve. load checks every rectangle and the frame size against the largest image side, and
 * on any out-of-range value it empties the whole table through refuse. save writes the same field
 * order that load reads.
 */
#include "velto/kit/resources/animation_data.h"

#include "kit/graphics/image.h"
#include "kit/graphics/image_anim_info.h"
#include "kit/pak/pak_file.h"
#include "velto/io/file_stream.h"
#include "velto/kit/io/pak_ifstream.h"
#include "velto/log/log.h"

#include <algorithm>

namespace velto::kit {

namespace {

// A count of -2 means the real count follows as a second int32.
constexpr std::int32_t count_escape = -2;
// One marker byte plus six int32 fields, so 25 bytes per frame; used only to cap the reserve in
// load.
constexpr std::int64_t frame_record_size = 1 + 6 * 4;
// No image side is longer, so no frame, offset or frame size reaches past it; within it, the
// arithmetic of the spots and the drawing on frame edges cannot overflow.
constexpr std::int32_t largest_side = Kit::kMaxImageGridSide;

// Inclusive at both ends.
bool within(std::int32_t low, std::int32_t value, std::int32_t high) { return low <= value && value <= high; }

// A frame with no area (left == right or top == bottom) passes; offsets may be negative, down to
// minus the largest side.
bool frame_fits(const AnimationFrame& f)
{
    return within(0, f.left, f.right) && within(f.left, f.right, largest_side) && within(0, f.top, f.bottom) &&
           within(f.top, f.bottom, largest_side) && within(-largest_side, f.offset_x, largest_side) &&
           within(-largest_side, f.offset_y, largest_side);
}

}  // namespace

AnimationData::~AnimationData() {}

int AnimationFrames::frame_count() const { return static_cast<int>(frames_.size()); }

const AnimationFrameSize& AnimationFrames::frame_size() const { return frame_size_; }

const AnimationFrame& AnimationFrames::frame(unsigned index) const
{
    // A single zero frame shared by every out-of-range call; a caller holding the reference gets
    // no copy.
    static const AnimationFrame none;
    return index < frames_.size() ? frames_[index] : none;
}

AnimationRegularData::AnimationRegularData(const Kit::Image& image)
    : AnimationRegularData(image.GetWidth(), image.GetHeight(), image.mNumCols, image.mNumRows)
{}

// Example: 100 x 50 pixels with 3 columns and 2 rows gives w = 33 and h = 25. Index 1 is column 0,
// row 1: left 0, top 25, right 33, bottom 50. Pixel column 99 belongs to no frame.
AnimationRegularData::AnimationRegularData(int width, int height, int columns, int rows)
{
    // A grid of no cells is taken as one cell rather than dividing by zero.
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    // This has to come before the reserve and the loop, which size themselves by columns * rows.
    if (!Kit::ImageGridFits(rows, columns)) {
        log_line(warning_log, "frame grid of ") << columns << " columns and " << rows << " rows exceeds "
                                                << Kit::kMaxImageGridCells << " cells; taken as one cell" << std::endl;
        columns = rows = 1;
    }
    // Integer division drops the remainder pixels.
    const int w = width / columns, h = height / rows;
    frame_size_ = AnimationFrameSize{w, h};
    frames_.reserve(static_cast<std::size_t>(columns) * rows);
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            frames_.push_back(AnimationFrame{0, 0, c * w, r * h, (c + 1) * w, (r + 1) * h});
}

bool AnimationOptimizedData::load(const std::string& path)
{
    if (!::pak_file_exists(path.c_str()))
        return false;
    PakIFStream in(path.c_str());
    if (!in.is_open())
        return false;

    // The version byte is read only to move past it.
    std::uint8_t version = 0;
    io::read_pod(in, version);
    // Cleared only after the file has opened, so a failed open keeps the former table.
    frames_.clear();
    std::int32_t count = 0;
    io::read_pod32(in, count);
    if (count == count_escape)
        io::read_pod32(in, count);
    // The count is only believed as far as the file can hold it.
    const std::int64_t left = in.bytes_remaining();
    if (count > 0 && left >= 0)
        frames_.reserve(static_cast<std::size_t>(std::min<std::int64_t>(count, left / frame_record_size)));
    // A negative count other than the escape reads no frames.
    for (std::int32_t i = 0; i < count && in; ++i) {
        std::uint8_t zero = 0;
        AnimationFrame frame;
        io::read_pod(in, zero);
        io::read_pod32(in, frame.left);
        io::read_pod32(in, frame.top);
        io::read_pod32(in, frame.right);
        io::read_pod32(in, frame.bottom);
        io::read_pod32(in, frame.offset_x);
        io::read_pod32(in, frame.offset_y);
        // A frame cut short by the end of the file is dropped, and the frames before it are kept.
        if (!in)
            break;
        // One bad frame discards the whole table, not just that frame.
        if (!frame_fits(frame))
            return refuse(path, "a frame rectangle");
        frames_.push_back(frame);
    }
    AnimationFrameSize size;
    io::read_pod32(in, size.width);
    io::read_pod32(in, size.height);
    // If the stream has failed by now, frame_size_ keeps its former value.
    if (in) {
        if (!within(0, size.width, largest_side) || !within(0, size.height, largest_side))
            return refuse(path, "the frame size");
        frame_size_ = size;
    }
    // Also true when the file ended early.
    return true;
}

// Logs the problem, empties both the frames and the size, and returns false so that load can
// return its result directly.
bool AnimationOptimizedData::refuse(const std::string& path, const char* what)
{
    log_line(warning_log, path) << ": " << what << " reaches past " << largest_side << " pixels; the table is not used"
                                << std::endl;
    frames_.clear();
    frame_size_ = AnimationFrameSize{};
    return false;
}

bool AnimationOptimizedData::save(const std::string& path) const
{
    io::OFStream out(path.c_str());
    if (!out.is_open())
        return false;
    const std::uint8_t zero = 0;
    io::write_pod(out, zero);
    // The count is always written directly; the -2 escape is never produced.
    io::write_pod32(out, static_cast<std::int32_t>(frames_.size()));
    for (const AnimationFrame& frame : frames_) {
        io::write_pod(out, zero);
        for (std::int32_t value : {frame.left, frame.top, frame.right, frame.bottom, frame.offset_x, frame.offset_y})
            io::write_pod32(out, value);
    }
    io::write_pod32(out, frame_size_.width);
    io::write_pod32(out, frame_size_.height);
    out.close();
    // Checked after close, so a failed write or a failed close both give false.
    return static_cast<bool>(out);
}

// Values are not range-checked here; load checks them when the file is read back.
void AnimationOptimizedData::set_frames(std::vector<AnimationFrame> frames, AnimationFrameSize size)
{
    frames_ = std::move(frames);
    frame_size_ = size;
}

}  // namespace velto::kit
