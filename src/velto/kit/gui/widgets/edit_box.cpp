/*
 * A single-line edit widget styled from the skin. Each box is filed in a shared registry, and the
 * id it receives is passed to the framework edit widget. One shared listener turns the framework's
 * id-based notifications back into calls on the box. Those calls reach the box's Enter callback
 * and its key, character and text permissions. Update compares the text with the last seen copy to
 * fire the change callback.
 */
#include "velto/kit/gui/widgets/edit_box.h"

#include "kit/graphics/graphics.h"
#include "kit/widgets/widget_container.h"
#include "kit/widgets/widget_manager.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/widgets/detail/skin_reading.h"
#include "velto/kit/gui/widgets/widget_registry.h"

namespace velto::kit {

namespace {

using EditBoxRegistry = WidgetRegistry<EditBox, impl::EBListener>;

// One registry for all edit boxes, holding the id lookup and the shared listener.
EditBoxRegistry& edit_boxes() { return EditBoxRegistry::instance(); }

}  // namespace

struct EditBox::_Impl_ : RegisteredWidget<EditBox, impl::EBListener> {
    using RegisteredWidget::RegisteredWidget;

    Kit::ImagePtr background;
    boost::function<void(const std::wstring&)> on_enter;
    boost::function<void()> on_change;
    std::wstring last_text;
    boost::function<bool(wchar_t)> char_filter;
};

// The base is built with the registry id and listener; the skin is read before the box is added to
// its parent.
EditBox::EditBox(Kit::WidgetContainer* parent, const std::string& skin_path)
    : Kit::EditWidget(edit_boxes().add(this), edit_boxes().listener()),
      impl_(std::make_unique<_Impl_>(skin_path, parent, this))
{
    read_skin_();
    if (parent)
        parent->AddWidget(this);
}

// No skin is read, so the skin path is empty and the framework defaults stay.
EditBox::EditBox(Kit::WidgetContainer* parent)
    : Kit::EditWidget(edit_boxes().add(this), edit_boxes().listener()),
      impl_(std::make_unique<_Impl_>(std::string(), parent, this))
{
    if (parent)
        parent->AddWidget(this);
}

EditBox::~EditBox() = default;

// current_skin raises if no skin is loaded.
void EditBox::read_skin_()
{
    Skin& skin = detail::current_skin();
    const std::string& path = impl_->skin_path;
    detail::place_from_skin(*this, skin, path);
    mFont = skin.find_font(path + "/font");
    // The background image is filed under the box's own path.
    impl_->background = skin.find_image(path);
    detail::read_skin_colors(*this, skin, path, static_cast<bool>(impl_->background),
                             {{COLOR_TEXT, "/text"}, {COLOR_HILITE, "/hilite"}, {COLOR_HILITE_TEXT, "/hilite_text"}});
}

// One call per update, however many edits happened since; last_text starts empty, so a box whose
// text starts non-empty calls on-change at its first update.
void EditBox::Update()
{
    Kit::EditWidget::Update();
    if (mString == impl_->last_text)
        return;
    if (impl_->on_change)
        impl_->on_change();
    impl_->last_text = mString;
}

// Drawn at the widget's origin before the base drawing, so text and selection appear over it.
void EditBox::Draw(Kit::Graphics* g)
{
    if (impl_->background)
        g->DrawImage(impl_->background, 0, 0);
    Kit::EditWidget::Draw(g);
}

bool EditBox::allow_key(int) { return true; }

// Without a filter every character is allowed.
bool EditBox::allow_char(wchar_t c) { return !impl_->char_filter || impl_->char_filter(c); }

bool EditBox::allow_text(const std::wstring&) { return true; }

// Passes the box's current text rather than the text given to the listener.
void EditBox::entered_()
{
    if (impl_->on_enter)
        impl_->on_enter(mString);
}

void EditBox::focus()
{
    if (mWidgetManager)
        mWidgetManager->SetFocus(this);
}

void EditBox::set_text(const std::wstring& text) { SetText(text, true); }

std::wstring& EditBox::get_string() { return mString; }

void EditBox::set_max_chars(int count) { mMaxChars = count; }

void EditBox::set_max_width(int pixels) { mMaxPixels = pixels; }

const std::string& EditBox::skin_path() const { return impl_->skin_path; }

// Grows the table when needed, so an index past its end can still be set; entries added in between
// are default-constructed.
void EditBox::set_color_(int index, const Kit::Color& color)
{
    if (mColors.size() <= static_cast<std::size_t>(index))
        mColors.resize(static_cast<std::size_t>(index) + 1);
    mColors[static_cast<std::size_t>(index)] = color;
}

void EditBox::set_background_color(const Kit::Color& color) { set_color_(COLOR_BKG, color); }
void EditBox::set_border_color(const Kit::Color& color) { set_color_(COLOR_OUTLINE, color); }
void EditBox::set_text_color(const Kit::Color& color) { set_color_(COLOR_TEXT, color); }
void EditBox::set_hilite_color(const Kit::Color& color) { set_color_(COLOR_HILITE, color); }
void EditBox::set_hilite_text_color(const Kit::Color& color) { set_color_(COLOR_HILITE_TEXT, color); }

void EditBox::set_font(const Kit::FontPtr& font) { mFont = font; }

void EditBox::set_background(const Kit::ImagePtr& image) { impl_->background = image; }

// Swapping takes the new callback without copying; the old one is destroyed with the argument.
void EditBox::set_on_enter(boost::function<void(const std::wstring&)> on_enter) { impl_->on_enter.swap(on_enter); }

void EditBox::set_on_change(boost::function<void()> on_change) { impl_->on_change.swap(on_change); }

void EditBox::set_char_filter(boost::function<bool(wchar_t)> filter) { impl_->char_filter.swap(filter); }

namespace impl {

// An id no longer in the registry is ignored.
void EBListener::EditTextEntered(int id, const std::wstring&)
{
    if (EditBox* box = edit_boxes().find(id))
        box->entered_();
}

// A missing box refuses the key; the same holds for characters and text below.
bool EBListener::AllowEditKey(int id, int key)
{
    EditBox* box = edit_boxes().find(id);
    return box && box->allow_key(key);
}

bool EBListener::AllowEditChar(int id, wchar_t c)
{
    EditBox* box = edit_boxes().find(id);
    return box && box->allow_char(c);
}

bool EBListener::AllowEditText(int id, const std::wstring& text)
{
    EditBox* box = edit_boxes().find(id);
    return box && box->allow_text(text);
}

}  // namespace impl
}  // namespace velto::kit
