#pragma once
// A check button: eight images (the four states, unchecked and checked) and a checked flag that
// a click toggles, with a call-back. The toggle happens when the press is released over the
// button, after the click call-back (which still reads the old value).
#include "velto/kit/gui/buttons/image_push_button.h"

#include <boost/function.hpp>

#include <memory>
#include <string>

namespace velto::kit {

class ImageCheckButton : public BasicButton {
public:
    // The images of skin_path + "/normal", "/active", "/selected", "/disabled" and their
    // "/checked-" forms.
    ImageCheckButton(Control* parent, const std::string& skin_path);
    ~ImageCheckButton() override;

    bool get_user_flag() override;
    void on_draw(Kit::Graphics* g) override;
    void on_selected() override;
    void on_deselected() override;
    void on_activated() override;
    void on_deactivated() override;

    bool is_checked() const;
    // Calls the check call-back when the value changes.
    void set_checked(bool checked);
    void set_on_check(const boost::function<void(bool)>& callback);

    // Setting the normal image also makes it current when there is none.
    void set_normal_image(const MemoryImagePtr& image);
    void set_active_image(const MemoryImagePtr& image);
    void set_selected_image(const MemoryImagePtr& image);
    void set_disabled_image(const MemoryImagePtr& image);
    void set_checked_normal_image(const MemoryImagePtr& image);
    void set_checked_active_image(const MemoryImagePtr& image);
    void set_checked_selected_image(const MemoryImagePtr& image);
    void set_checked_disabled_image(const MemoryImagePtr& image);
    const MemoryImagePtr& get_current_image() const;

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::kit
