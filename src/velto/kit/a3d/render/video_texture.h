#pragma once
// Video textures of maps: the video image a map shows for "<name>.ogv" (Theora) or "<name>.ivf"
// (VP8): a Kit::TheoraVideoImage or a Kit::VP8VideoImage, unless another maker is installed
// (tests put in stand-ins).
#include "kit/video/video_image.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

namespace velto::kit::a3d {

enum class VideoFormat { theora, vp8 };

using VideoImageMaker = boost::function<boost::shared_ptr<Kit::VideoImage>(VideoFormat)>;

// Installs the maker of video images (an empty function removes it). Set at start-up, before
// scenes load; reads and the swap are locked, so loader threads may ask meanwhile.
void set_video_image_maker(VideoImageMaker maker);
// A new, unopened video image of the format: the installed maker's, or the format's own kind.
boost::shared_ptr<Kit::VideoImage> make_video_image(VideoFormat format);

}  // namespace velto::kit::a3d
