/*
 * Draws a text-label button by rendering its label into four owned images, one per state, each
 * time the font, colours, scale or label change. The state hooks point a raw current pointer at
 * one of them. The constructors read the style, position and label from the skin, then render.
 * render_ also sizes the control to the label. Because every setter renders again, setting several
 * styles repeats the render.
 */
#include "velto/kit/gui/buttons/string_push_button.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/graphics/transform2d.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/skin/skin.h"

namespace velto::kit {

namespace {
// The draw mode that copies the source's pixels, alpha included, instead of blending them.
constexpr int draw_mode_copy = 3;
}  // namespace

// The four images are owned here, and current points into one of them; render_ replaces them all
// and resets current to normal. By default, text is black except for white on the selected font.
struct StringPushButton::_Impl_ {
    std::unique_ptr<Kit::MemoryImage> normal, active, selected, disabled;
    Kit::MemoryImage* current = nullptr;
    Kit::FontPtr font;
    Kit::FontPtr active_font, selected_font, disabled_font;
    Kit::Color normal_color{0, 0, 0, 255};
    Kit::Color active_color{0, 0, 0, 255};
    Kit::Color selected_color{255, 255, 255, 255};
    Kit::Color disabled_color{0, 0, 0, 255};
    float select_scale = 0.95f;
    std::wstring label;
};

namespace {

std::unique_ptr<Kit::MemoryImage> label_image(int width, int height, const Kit::FontPtr& font,
                                              const std::wstring& label, const Kit::Color& color)
{
    auto image = std::make_unique<Kit::MemoryImage>();
    image->Create(width, height);
    Kit::Graphics g(image.get());
    // The baseline is placed at the font's ascent, so the top of the text sits at y = 0; drawing
    // is clipped to the image.
    font->DrawString(&g, 0, font->GetAscent(), label, color, g.mClipRect);
    return image;
}

}  // namespace

StringPushButton::StringPushButton(Control* parent)
    : BasicButton(parent, std::string(), lang_property_manager_id), impl_(std::make_unique<_Impl_>())
{
    // A text button always drives the hand cursor itself.
    use_own_hand_cursor();
}

StringPushButton::StringPushButton(Control* parent, const std::string& skin_path)
    : BasicButton(parent, skin_path, lang_property_manager_id), impl_(std::make_unique<_Impl_>())
{
    use_own_hand_cursor();
    // Each setter in load_style_ already renders. The render after reading the label is the one
    // that includes the text.
    load_style_(skin_path);
    if (Skin* s = skin())
        impl_->label = s->text(skin_path);
    render_();
}

StringPushButton::StringPushButton(Control* parent, const std::string& skin_path, const std::string& style_path)
    : StringPushButton(parent, skin_path, style_path, skin_path)
{}

// Only the label path is looked up: with missing texts created on look-up, a label read and then
// replaced would leave a text the button never shows in the document.
StringPushButton::StringPushButton(Control* parent, const std::string& skin_path, const std::string& style_path,
                                   const std::string& label_path)
    : BasicButton(parent, skin_path, lang_property_manager_id), impl_(std::make_unique<_Impl_>())
{
    use_own_hand_cursor();
    if (Skin* s = skin())
        set_position(s->position(skin_path));
    load_style_(style_path);
    if (Skin* s = skin())
        impl_->label = s->text(label_path + "/@label");
    render_();
}

StringPushButton::~StringPushButton() = default;

void StringPushButton::load_style_(const std::string& style_path)
{
    Skin* s = skin();
    if (!s)
        return;
    // Only the main font is read with font(); the other fonts may be missing, and render_ then
    // falls back to the main font. No selected font or colour is read from the skin.
    set_font(s->font(style_path + "/font"));
    set_active_font(s->find_font(style_path + "/active_font"));
    set_disabled_font(s->find_font(style_path + "/disabled_font"));
    set_normal_color(s->color(style_path + "/normal"));
    set_active_color(s->color(style_path + "/active"));
    set_disabled_color(s->color(style_path + "/disabled"));
    // The selected scale is read only when the attribute exists; otherwise the current value, 0.95
    // by default, stays.
    if (s->attribute_exists(style_path, "on_select_scale"))
        set_select_scale(s->float_value(style_path, "on_select_scale"));
}

void StringPushButton::render_()
{
    _Impl_& d = *impl_;
    // Without a font, nothing is rendered and the images remain as they were, which is null before
    // the first render.
    if (!d.font)
        return;
    const int w = d.font->StringWidth(d.label), h = d.font->GetHeight();
    d.normal = label_image(w, h, d.font, d.label, d.normal_color);
    d.active = label_image(w, h, d.active_font ? d.active_font : d.font, d.label, d.active_color);
    d.disabled = label_image(w, h, d.disabled_font ? d.disabled_font : d.font, d.label, d.disabled_color);

    d.selected = std::make_unique<Kit::MemoryImage>();
    d.selected->Create(w, h);
    std::unique_ptr<Kit::MemoryImage> scratch;
    // The pressed image comes from the selected font if one is set, and otherwise from a copy of
    // the active image.
    if (d.selected_font) {
        scratch = label_image(w, h, d.selected_font, d.label, d.selected_color);
    } else {
        scratch = std::make_unique<Kit::MemoryImage>();
        scratch->Create(w, h);
        Kit::Graphics copy(scratch.get());
        copy.DrawImage(d.active.get(), 0, 0);
    }
    Kit::Graphics g(d.selected.get());
    Kit::Transform2D shrink;
    shrink.Scale(d.select_scale, d.select_scale);
    g.SetDrawMode(draw_mode_copy);
    // The scratch image is scaled about the image centre. For example, an 80 by 20 label at scale
    // 0.95 becomes about 76 by 19, centred at (40, 10).
    g.DrawImageTransform(scratch.get(), shrink, w * 0.5f, h * 0.5f);

    // The control takes the label's size, so it changes with every new label or font.
    set_dimensions({d.normal->GetWidth(), d.normal->GetHeight()});
    d.current = d.normal.get();
    mark_dirty();
}

bool StringPushButton::get_user_flag() { return true; }

void StringPushButton::on_draw(Kit::Graphics* g)
{
    // Unlike the image push button, the image is drawn at its own size.
    Kit::MemoryImage* image = !is_enabled() && impl_->disabled ? impl_->disabled.get() : impl_->current;
    if (image)
        g->DrawImage(image, 0, 0);
}

void StringPushButton::on_selected()
{
    BasicButton::on_selected();
    impl_->current = impl_->selected.get();
    mark_dirty();
}

void StringPushButton::on_deselected()
{
    BasicButton::on_deselected();
    impl_->current = is_active() ? impl_->active.get() : impl_->normal.get();
    mark_dirty();
}

void StringPushButton::on_activated()
{
    BasicButton::on_activated();
    impl_->current = is_selected() ? impl_->selected.get() : impl_->active.get();
    mark_dirty();
}

void StringPushButton::on_deactivated()
{
    BasicButton::on_deactivated();
    impl_->current = impl_->normal.get();
    mark_dirty();
}

// Each setter assigns its field and renders all four images again.
void StringPushButton::set_font(const Kit::FontPtr& font) { restyle_(impl_->font, font); }

void StringPushButton::set_active_font(const Kit::FontPtr& font) { restyle_(impl_->active_font, font); }

void StringPushButton::set_selected_font(const Kit::FontPtr& font) { restyle_(impl_->selected_font, font); }

void StringPushButton::set_disabled_font(const Kit::FontPtr& font) { restyle_(impl_->disabled_font, font); }

void StringPushButton::set_normal_color(const Kit::Color& color) { restyle_(impl_->normal_color, color); }

void StringPushButton::set_active_color(const Kit::Color& color) { restyle_(impl_->active_color, color); }

void StringPushButton::set_selected_color(const Kit::Color& color) { restyle_(impl_->selected_color, color); }

void StringPushButton::set_disabled_color(const Kit::Color& color) { restyle_(impl_->disabled_color, color); }

void StringPushButton::set_select_scale(float scale) { restyle_(impl_->select_scale, scale); }

void StringPushButton::set_label(const std::wstring& label) { restyle_(impl_->label, label); }

const std::wstring& StringPushButton::get_label() const { return impl_->label; }
// These pointers are invalidated by the next render, which any setter triggers.
Kit::MemoryImage* StringPushButton::get_normal_image() const { return impl_->normal.get(); }
Kit::MemoryImage* StringPushButton::get_active_image() const { return impl_->active.get(); }
Kit::MemoryImage* StringPushButton::get_selected_image() const { return impl_->selected.get(); }
Kit::MemoryImage* StringPushButton::get_disabled_image() const { return impl_->disabled.get(); }
Kit::MemoryImage* StringPushButton::get_current_image() const { return impl_->current; }

}  // namespace velto::kit
