#pragma once
// Frame timing of an animated image strip, as the resource manifest describes it. Times are in
// the manifest's own units.
#include <vector>

namespace Kit {

enum AnimType { AnimType_None = 0, AnimType_Once = 1, AnimType_PingPong = 2, AnimType_Loop = 3 };

// The largest cell grid an image may be cut into: no more rows or columns than the pixels of the
// largest image side, and no more cells than any strip of frames needs.
constexpr int kMaxImageGridSide = 16384;
constexpr int kMaxImageGridCells = 65536;
// Whether a grid of rows x columns stays within those bounds (counts below 1 stand for 1).
bool ImageGridFits(int rows, int columns);

class ImageAnimInfo {
public:
    ImageAnimInfo() {}

    // Completes the description for a strip of numCels cells (at most kMaxImageGridSide): the
    // ping-pong frame map, the begin and end delays, per-frame delays and the total time.
    void Compute(int numCels, int beginDelay, int endDelay);

    int mAnimType = AnimType_None;
    int mFrameDelay = 1;
    int mNumCels = 1;
    std::vector<int> mPerFrameDelay;  // empty: every frame lasts mFrameDelay
    std::vector<int> mFrameMap;       // empty: frame i shows cell i
    int mTotalAnimTime = 0;
};

}  // namespace Kit
