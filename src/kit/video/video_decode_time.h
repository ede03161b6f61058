#pragma once
// Milliseconds the VP8 video images spent decoding the frames they showed since the application
// last folded the figure into the developer overlay's "VP8 time" peak.
#include <atomic>

namespace Kit {

extern std::atomic<int> video_decode_time;

}  // namespace Kit
