#pragma once
// A button of four state images from the skin (normal, active, selected, disabled), stretched
// over the control's rectangle.
#include "velto/kit/gui/buttons/basic_button.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace velto::kit {

using MemoryImagePtr = boost::shared_ptr<Kit::MemoryImage>;

class ImagePushButton : public BasicButton {
public:
    // The images of skin_path + "/normal", "/active", "/selected" and "/disabled" when the path is
    // not empty; a missing one is no error.
    ImagePushButton(Control* parent, const std::string& skin_path, const std::string& property_manager_id);
    ImagePushButton();
    ~ImagePushButton() override;

    bool get_user_flag() override;
    void on_draw(Kit::Graphics* g) override;
    void on_selected() override;
    void on_deselected() override;
    void on_activated() override;
    void on_deactivated() override;

    // Also makes it the current image.
    void set_normal_image(const MemoryImagePtr& image);
    void set_active_image(const MemoryImagePtr& image);
    void set_selected_image(const MemoryImagePtr& image);
    void set_disabled_image(const MemoryImagePtr& image);
    const MemoryImagePtr& get_normal_image() const;
    const MemoryImagePtr& get_active_image() const;
    const MemoryImagePtr& get_selected_image() const;
    const MemoryImagePtr& get_disabled_image() const;
    const MemoryImagePtr& get_current_image() const;

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

// The image resource of the id from the current skin as a memory image; empty when absent.
MemoryImagePtr find_skin_memory_image(const std::string& id);

}  // namespace velto::kit
