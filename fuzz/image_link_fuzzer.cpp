// Image links (".ilnk"): the input is the link file of an image beside a small atlas texture; the
// linked sub-image, when the link gives one, is drawn plain, stretched and mirrored into a guarded
// target. The cache is emptied after each input, so every input is read afresh.
#include "fuzz_support.h"
#include "imagelib/image_lib.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/resources/image_link_cache.h"

#include <cstdlib>
#include <filesystem>

namespace {

const std::filesystem::path& links_folder()
{
    static const std::filesystem::path folder = [] {
        const std::filesystem::path made = fuzz::scratch_folder() / "links";
        std::filesystem::create_directories(made / "sub");
        ImageLib::Image atlas(32, 16);
        for (int i = 0; i < 32 * 16; ++i)
            atlas.GetBits()[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
        ImageLib::SavePngFile((made / "atlas.png").string(), atlas);
        return made;
    }();
    return folder;
}

}  // namespace

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path& folder = links_folder();
    const std::string link = (folder / "sub" / "sprite.ilnk").string();
    std::filesystem::copy_file(fuzz::write_input(data, size, "input.ilnk"), link,
                               std::filesystem::copy_options::overwrite_existing);
    {
        const boost::shared_ptr<Kit::MemoryImage> image = Kit::ImageLinkCache::GetLinkedImage(
            (folder / "sub" / "sprite.png").string());
        if (image) {
            Kit::MemoryImage target(nullptr);
            target.Create(40, 24);
            Kit::Graphics g(&target);
            g.DrawImage(image.get(), 3, 2);
            g.DrawImage(image.get(), 1, 1, Kit::Rect(0, 0, image->GetWidth(), image->GetHeight()));
            g.DrawImage(image.get(), Kit::Rect(0, 0, 37, 21), Kit::Rect(1, 1, 5, 5));
            g.DrawImageMirror(image.get(), 2, 2, Kit::Rect(0, 0, image->GetWidth(), image->GetHeight()), true);
            if (target.GetBits()[40 * 24] != Kit::kBitsGuardWord)
                std::abort();
        }
    }
    Kit::ImageLinkCache::Clear();
    return 0;
}
