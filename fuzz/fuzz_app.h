#pragma once
// A headless application object for the readers that belong to one: every image path finds one
// small white image, and error boxes are not shown.
#include "fuzz_support.h"
#include "kit/app/kit_app_base.h"
#include "kit/graphics/memory_image.h"
#include "platform/win32/process/command_line.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace fuzz {

class FuzzApp : public Kit::KitAppBase {
public:
    FuzzApp()
    {
        platform::set_command_line({"petalines"});
        mProductName = "PetalinesFuzz";
        mCompanyName = "Veltomark";
        mProductVersion = "1.0";
        sheet_ = boost::make_shared<Kit::MemoryImage>(this);
        sheet_->Create(64, 32);
        std::fill(sheet_->GetBits(), sheet_->GetBits() + 64 * 32, 0xFFFFFFFFu);
        sheet_->BitsChanged();
    }

    bool KeepWorkingDirectory(const std::string&) override { return true; }
    Kit::ImagePtr GetImageByPath(const std::string&) override { return sheet_; }
    void ShowErrorPopup(const std::string&) override {}

private:
    boost::shared_ptr<Kit::MemoryImage> sheet_;
};

// Per-user files of every application the process makes go to the scratch folder; call before
// making one.
inline void use_scratch_user_folder()
{
    static const bool done = setenv("XDG_DATA_HOME", scratch_folder().c_str(), 1) == 0;
    (void)done;
}

}  // namespace fuzz
