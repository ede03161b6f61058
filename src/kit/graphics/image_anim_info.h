#pragma once
// Frame timing of an animated image strip, as the resource manifest describes it. Times are in
// the manifest's own units.
#include <vector>

namespace Kit {

enum AnimType { AnimType_None = 0, AnimType_Once = 1, AnimType_PingPong = 2, AnimType_Loop = 3 };

class ImageAnimInfo {
public:
    ImageAnimInfo() {}

    // Completes the description for a strip of numCels cells: the ping-pong frame map, the
    // begin and end delays, per-frame delays and the total time.
    void Compute(int numCels, int beginDelay, int endDelay);

    int mAnimType = AnimType_None;
    int mFrameDelay = 1;
    int mNumCels = 1;
    std::vector<int> mPerFrameDelay;  // empty: every frame lasts mFrameDelay
    std::vector<int> mFrameMap;       // empty: frame i shows cell i
    int mTotalAnimTime = 0;
};

}  // namespace Kit
