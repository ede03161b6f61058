#pragma once
// Skins made from documents written into a temporary folder, and an application whose image
// lookups answer from a list of available paths and record what they were asked.
#include "kit/app/kit_app_base.h"
#include "kit/graphics/memory_image.h"
#include "support/temp_dir.h"
#include "velto/kit/gui/skin/skin.h"

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace skin_test {

// The message of the runtime error the call throws; empty when it throws none.
template <class Call>
std::string error_of(Call call)
{
    try {
        call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return std::string();
}

inline std::unique_ptr<velto::kit::Skin> skin_of(const test_support::TempDir& dir, const std::string& xml,
                                                 bool common = false)
{
    const std::string file = dir.file(common ? "common_skin.xml" : "skin.xml");
    test_support::write_file(file, xml);
    if (common)
        return std::make_unique<velto::kit::Skin>(nullptr, file, "en", true);
    return std::make_unique<velto::kit::Skin>(nullptr, file, "en");
}

class ImageApp : public Kit::KitAppBase {
public:
    Kit::ImagePtr GetImageByPath(const std::string& path) override
    {
        asked.push_back(path);
        if (!available.count(path))
            return Kit::ImagePtr();
        boost::shared_ptr<Kit::MemoryImage> image(new Kit::MemoryImage);
        image->Create(8, 4);
        image->mFilePath = path;
        return image;
    }

    std::set<std::string> available;
    std::vector<std::string> asked;
};

}  // namespace skin_test
