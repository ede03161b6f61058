#pragma once
// Video textures of maps: the video image a map shows for "<name>.ogv" (Theora) or "<name>.ivf"
// (VP8). The video kinds plug in through the maker below; while none is installed no video image
// is made, and a map whose texture is a video shows nothing.
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "kit/video/video_image.h"

namespace velto::kit::a3d {

enum class VideoFormat { theora, vp8 };

using VideoImageMaker = boost::function<boost::shared_ptr<Kit::VideoImage>(VideoFormat)>;

// Installs the maker of video images (an empty function removes it). Set at start-up, before
// scenes load; reads and the swap are locked, so loader threads may ask meanwhile.
void set_video_image_maker(VideoImageMaker maker);
// A new, unopened video image of the format; empty when no maker is installed.
boost::shared_ptr<Kit::VideoImage> make_video_image(VideoFormat format);

}  // namespace velto::kit::a3d
