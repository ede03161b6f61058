/*
 * Keeps an optional maker of video images in a mutex-guarded static. make_video_image copies the
 * maker under the lock and calls it outside the lock. Without a maker it builds a Theora image for
 * theora and a VP8 image for any other format.
 */
#include "velto/kit/a3d/render/video_texture.h"

#include "kit/video/theora_video_image.h"
#include "kit/video/vp8_video_image.h"

#include <mutex>

namespace velto::kit::a3d {

namespace {

struct MakerSlot {
    std::mutex lock;
    VideoImageMaker maker;
};

MakerSlot& maker_slot()
{
    static MakerSlot slot;
    return slot;
}

}  // namespace

void set_video_image_maker(VideoImageMaker maker)
{
    MakerSlot& slot = maker_slot();
    std::lock_guard<std::mutex> guard(slot.lock);
    slot.maker = std::move(maker);
}

boost::shared_ptr<Kit::VideoImage> make_video_image(VideoFormat format)
{
    VideoImageMaker maker;
    {
        MakerSlot& slot = maker_slot();
        std::lock_guard<std::mutex> guard(slot.lock);
        // Copying lets the maker run unlocked, so a maker calling set_video_image_maker does not
        // block on the mutex.
        maker = slot.maker;
    }
    if (maker)
        return maker(format);
    if (format == VideoFormat::theora)
        return boost::shared_ptr<Kit::VideoImage>(new Kit::TheoraVideoImage);
    return boost::shared_ptr<Kit::VideoImage>(new Kit::VP8VideoImage);
}

}  // namespace velto::kit::a3d
