// Resource manifests: the input is read as a manifest by a framework resource manager (twice, so
// the defaults it set carry into the second reading), and every image record's cell grid is cut
// into a frame table over a small image, as the skin cuts a loaded image.
#include "fuzz_support.h"
#include "kit/resources/resource_manager.h"
#include "velto/kit/resources/animation_data.h"

#include <cstdlib>

namespace {

class Manifest : public Kit::ResourceManager {
public:
    Manifest() : ResourceManager(nullptr) {}

    void cut_grids() const
    {
        for (const auto& [id, record] : mImageMap) {
            const auto* image = static_cast<const ImageRes*>(record);
            const velto::kit::AnimationRegularData table(64, 32, image->mCols, image->mRows);
            if (table.frame_count() < 1 || table.frame_count() > Kit::kMaxImageGridCells)
                std::abort();
            const Kit::ImageAnimInfo& info = image->mAnimInfo;
            if (info.mAnimType != Kit::AnimType_None &&
                (info.mNumCels < 1 || (!info.mPerFrameDelay.empty() &&
                                       info.mPerFrameDelay.size() != static_cast<std::size_t>(info.mNumCels))))
                std::abort();
        }
    }
};

}  // namespace

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = fuzz::write_input(data, size, "resources.xml");
    Manifest manifest;
    manifest.LoadManifest(path);
    (void)manifest.GetErrorText();
    manifest.ClearError();
    manifest.LoadManifest(path);
    manifest.cut_grids();
    return 0;
}
