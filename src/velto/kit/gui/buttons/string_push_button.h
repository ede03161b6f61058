#pragma once
// A button with a text label, rendered once per style change into four images (normal, active,
// selected, disabled) with up to four fonts and four colours; the selected image is the active
// look shrunk about its centre. The button takes the size of its label.
#include "kit/graphics/color.h"
#include "kit/text/font.h"
#include "velto/kit/gui/buttons/basic_button.h"

#include <memory>
#include <string>

namespace velto::kit {

class StringPushButton : public BasicButton {
public:
    // Nothing is rendered until a font is set.
    explicit StringPushButton(Control* parent);
    // Styles from the path itself, the label is the path's own text; the position is not read.
    StringPushButton(Control* parent, const std::string& skin_path);
    // Position from the skin path, styles from the style path (its "/font" is required), label
    // from the skin path's "/@label".
    StringPushButton(Control* parent, const std::string& skin_path, const std::string& style_path);
    // As above with the label from label_path + "/@label".
    StringPushButton(Control* parent, const std::string& skin_path, const std::string& style_path,
                     const std::string& label_path);
    ~StringPushButton() override;

    bool get_user_flag() override;
    void on_draw(Kit::Graphics* g) override;
    void on_selected() override;
    void on_deselected() override;
    void on_activated() override;
    void on_deactivated() override;

    // Each setter renders the images again.
    void set_font(const Kit::FontPtr& font);
    void set_active_font(const Kit::FontPtr& font);
    void set_selected_font(const Kit::FontPtr& font);
    void set_disabled_font(const Kit::FontPtr& font);
    void set_normal_color(const Kit::Color& color);
    void set_active_color(const Kit::Color& color);
    void set_selected_color(const Kit::Color& color);
    void set_disabled_color(const Kit::Color& color);
    void set_select_scale(float scale);
    void set_label(const std::wstring& label);
    const std::wstring& get_label() const;

    // The state images, null before the first render.
    Kit::MemoryImage* get_normal_image() const;
    Kit::MemoryImage* get_active_image() const;
    Kit::MemoryImage* get_selected_image() const;
    Kit::MemoryImage* get_disabled_image() const;
    Kit::MemoryImage* get_current_image() const;

private:
    void load_style_(const std::string& style_path);
    void render_();
    template <class T>
    void restyle_(T& field, const T& value)
    {
        field = value;
        render_();
    }

    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::kit
