/*
 * ImageGridFits checks a cell grid against the side and cell limits. Compute then turns a strip's
 * cell count and optional begin and end delays into the frame count, the ping-pong frame order, a
 * delay for each frame and the total running time, in that order, since each step uses the frame
 * count of the one before.
 */
#include "kit/graphics/image_anim_info.h"

#include <algorithm>
#include <climits>

namespace Kit {

bool ImageGridFits(int rows, int columns)
{
    // The product is taken in 64 bits: 300 x 300 = 90000 fails on the cell limit although each
    // side fits.
    const long long r = std::max(rows, 1), c = std::max(columns, 1);
    return r <= kMaxImageGridSide && c <= kMaxImageGridSide && r * c <= kMaxImageGridCells;
}

void ImageAnimInfo::Compute(int numCels, int beginDelay, int endDelay)
{
    mNumCels = std::clamp(numCels, 1, kMaxImageGridSide);
    if (mFrameDelay <= 0)
        mFrameDelay = 1;

    // Four cells give the frame map 0,1,2,3,2,1: six frames, with the end cells not repeated at
    // the turns.
    if (mAnimType == AnimType_PingPong && mNumCels > 1) {
        mFrameMap.clear();
        for (int i = 0; i < mNumCels; ++i)
            mFrameMap.push_back(i);
        for (int i = mNumCels - 2; i >= 1; --i)
            mFrameMap.push_back(i);
    }
    if (!mFrameMap.empty())
        mNumCels = static_cast<int>(mFrameMap.size());

    // The begin delay goes on the first frame and the end delay on the last; the vector is grown
    // so that both indices exist.
    if (beginDelay > 0) {
        if (mPerFrameDelay.empty())
            mPerFrameDelay.resize(1);
        mPerFrameDelay[0] = beginDelay;
    }
    if (endDelay > 0) {
        if (static_cast<int>(mPerFrameDelay.size()) < mNumCels)
            mPerFrameDelay.resize(mNumCels);
        mPerFrameDelay[mNumCels - 1] = endDelay;
    }

    if (!mPerFrameDelay.empty()) {
        // Entries of 0 or less take mFrameDelay. With a frame delay of 10, six frames, begin 50
        // and end 30, the total is 50 + 4 x 10 + 30 = 120, summed in 64 bits and capped at
        // INT_MAX.
        mPerFrameDelay.resize(mNumCels);
        long long total = 0;
        for (int& delay : mPerFrameDelay) {
            if (delay <= 0)
                delay = mFrameDelay;
            total += delay;
        }
        mTotalAnimTime = static_cast<int>(std::min<long long>(total, INT_MAX));
    } else {
        mTotalAnimTime = static_cast<int>(std::min<long long>(static_cast<long long>(mNumCels) * mFrameDelay, INT_MAX));
    }

    if (!mFrameMap.empty())
        mFrameMap.resize(mNumCels);
}

}  // namespace Kit
