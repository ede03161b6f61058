#pragma once
// An application for font tests: images are found by path in a table the test fills, and error
// popups are recorded instead of shown.
#include "kit/app/app_test_fixture.h"
#include "kit/graphics/memory_image.h"
#include "platform/message_box.h"

#include <boost/make_shared.hpp>

#include <map>
#include <string>
#include <vector>

namespace font_test {

// Lock files of the application go to a temporary folder; set up before the application.
struct TemporaryUserData {
    TemporaryUserData() { app_test::use_temporary_user_data(); }
};

class FontTestApp : private TemporaryUserData, public app_test::TestApp {
public:
    FontTestApp()
    {
        platform::set_message_box_handler([this](const std::string& text, const std::string& caption, unsigned) {
            popups.push_back(caption + "|" + text);
            return IDOK;
        });
    }
    ~FontTestApp() override { platform::set_message_box_handler(nullptr); }

    Kit::ImagePtr GetImageByPath(const std::string& path) override
    {
        requested.push_back(path);
        auto it = images.find(path);
        return it == images.end() ? Kit::ImagePtr() : it->second;
    }

    // A width x height image of one colour, found under the path.
    boost::shared_ptr<Kit::MemoryImage> AddImage(const std::string& path, int width, int height,
                                                 std::uint32_t pixel = 0xFFFFFFFF)
    {
        auto image = boost::make_shared<Kit::MemoryImage>(this);
        image->Create(width, height);
        std::uint32_t* bits = image->GetBits();
        std::fill(bits, bits + width * height, pixel);
        image->BitsChanged();
        images[path] = image;
        return image;
    }

    std::map<std::string, Kit::ImagePtr> images;
    std::vector<std::string> requested;
    std::vector<std::string> popups;
};

}  // namespace font_test
