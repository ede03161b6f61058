#pragma once
// A static showing a block of formatted text through a text spot at its top-left corner, with a
// typing reveal: the text appears a few characters per step, the next step fading in. The owner
// drives the reveal from its own per-frame update.
#include "kit/graphics/color.h"
#include "kit/text/font.h"
#include "velto/kit/gui/spots/basic_static.h"

#include <memory>
#include <string>

namespace velto::kit {

class TextSpot;

class StaticText : public BasicStatic {
public:
    StaticText();
    explicit StaticText(Control* parent);
    // Size, text, font and colour from the skin; a font that cannot be found leaves the text
    // undrawn.
    StaticText(Control* parent, const std::string& skin_path);
    explicit StaticText(const std::string& skin_path);
    ~StaticText() override;

    void on_draw(Kit::Graphics* g) override;
    void on_dimensions_changing(math::Dimensions2<int>& dimensions) override;

    // Restarts a running reveal.
    void set_text(const std::wstring& text);
    void set_font(const Kit::FontPtr& font);
    void set_color(const Kit::Color& color);
    TextSpot& spot();
    // The control takes the size of its laid-out text.
    void fit_text();

    // Reveals characters_per_step characters every interval seconds; an interval of 0 (or less)
    // switches the reveal off.
    void start_typing(int characters_per_step, float interval);
    void update_typing(float seconds);
    bool is_typing_done() const;
    void finish_typing();
    bool is_typing() const;
    int get_revealed_count() const;
    float get_typing_fraction() const;

private:
    void load_(const std::string& path);
    void restart_typing_();
    void apply_typing_();

    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::kit
