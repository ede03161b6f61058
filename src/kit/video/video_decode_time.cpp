/*
 * The one definition of the decode-milliseconds counter; being atomic, it needs no lock.
 */
#include "kit/video/video_decode_time.h"

namespace Kit {

std::atomic<int> video_decode_time{0};

}  // namespace Kit
