#pragma once
// The GUI layer's single-line text entry: a framework edit widget placed and styled from a skin
// entry (position, size, font, background image and five colours) with call-backs for Enter, for
// a changed text and for filtering typed and pasted characters. It is a plain widget added to a
// container widget, not a control; the edit box registry routes the framework's edit
// notifications to it.
#include "kit/graphics/color.h"
#include "kit/graphics/image.h"
#include "kit/text/font.h"
#include "kit/widgets/edit_widget.h"

#include <boost/function.hpp>

#include <memory>
#include <string>

namespace Kit {
class WidgetContainer;
}

namespace velto::kit {

namespace impl {
class EBListener;
}

class EditBox : public Kit::EditWidget {
public:
    // Placed and styled from the skin entry; no skin value is required.
    EditBox(Kit::WidgetContainer* parent, const std::string& skin_path);
    // The framework's default size, font and colours.
    explicit EditBox(Kit::WidgetContainer* parent);
    // Leaves the registry and the parent.
    ~EditBox() override;

    // Calls on-change once for any change of the text since the previous update.
    void Update() override;
    // The background image under the edit widget's own drawing.
    void Draw(Kit::Graphics* g) override;

    // Permissions asked through the listener; only characters have a filter.
    virtual bool allow_key(int key);
    virtual bool allow_char(wchar_t c);
    virtual bool allow_text(const std::wstring& text);

    void focus();
    // The cursor goes to the end with the whole text selected.
    void set_text(const std::wstring& text);
    std::wstring& get_string();
    // -1: no limit.
    void set_max_chars(int count);
    void set_max_width(int pixels);
    const std::string& skin_path() const;

    // Colour table entries, written without a redraw request.
    void set_background_color(const Kit::Color& color);
    void set_border_color(const Kit::Color& color);
    void set_text_color(const Kit::Color& color);
    void set_hilite_color(const Kit::Color& color);
    void set_hilite_text_color(const Kit::Color& color);
    // Only the drawing font; the width-limit fonts stay.
    void set_font(const Kit::FontPtr& font);
    void set_background(const Kit::ImagePtr& image);

    void set_on_enter(boost::function<void(const std::wstring&)> on_enter);
    void set_on_change(boost::function<void()> on_change);
    void set_char_filter(boost::function<bool(wchar_t)> filter);

private:
    friend class impl::EBListener;
    void entered_();
    void read_skin_();
    void set_color_(int index, const Kit::Color& color);

    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

namespace impl {

// The one listener of every edit box: finds the box by the widget id. An id no longer filed is
// refused or ignored.
class EBListener : public Kit::EditListener {
public:
    void EditTextEntered(int id, const std::wstring& text) override;
    bool AllowEditKey(int id, int key) override;
    bool AllowEditChar(int id, wchar_t c) override;
    bool AllowEditText(int id, const std::wstring& text) override;
};

}  // namespace impl
}  // namespace velto::kit
