#pragma once
// A spot showing a block of wide text: a few escapes of stored texts become characters, the text
// breaks into lines at the spot's width, the lines are aligned horizontally and the block
// vertically, and a prefix of the characters is drawn in full colour followed by a run of fading
// characters (how statics reveal their text letter by letter). The lines are a cache, rebuilt at
// the next use after a change of text, font or size.
#include "kit/graphics/color.h"
#include "kit/text/font.h"
#include "velto/kit/gui/spots/basic_spot.h"

#include <boost/function.hpp>

#include <memory>
#include <string>

namespace velto::kit {

// The escapes the stored texts write line breaks, quotes and blanks with, turned into those
// characters as TextSpot::set_text turns them.
std::wstring resolve_text_escapes(std::wstring text);

class TextSpot : public BasicSpot {
public:
    TextSpot();
    ~TextSpot() override;

    void on_draw(Kit::Graphics* g) override;
    void on_dimensions_changed() override;

    // "\n" (backslash, n) becomes a line feed, "&quot;" a double quote and "\t" one space (see
    // resolve_text_escapes). The visible count becomes the length of the given text. The same text
    // again changes nothing.
    void set_text(const std::wstring& text);
    // The text exactly as given, nothing in it turned into another character: for a text that holds
    // a name from outside the data set (a file's), its own escapes already resolved. The visible
    // count becomes its length; the same text again changes nothing.
    void set_plain_text(const std::wstring& text);
    void set_font(const Kit::FontPtr& font);
    void set_color(const Kit::Color& color);
    // Characters drawn in full colour, then count characters at alpha x factor.
    void set_visible_count(int count);
    void set_fade(int count, float factor);
    // Lines: 0 left (the block placed by the block alignment), 1 centred, 2 right. Block: 0 left,
    // 1 centred, 2 right. Vertical: 0 top, 1 centred, 2 bottom.
    void set_line_alignment(int alignment);
    void set_block_alignment(int alignment);
    void set_vertical_alignment(int alignment);
    // Take effect at the next layout.
    void set_break_long_words(bool on);
    // The first line of each paragraph starts x to the right; a paragraph after a line feed y below.
    void set_paragraph_indent(int x, int y);
    void set_on_text_changed(const boost::function<void()>& callback);

    const std::wstring& get_text() const;
    const Kit::FontPtr& get_font() const;
    const Kit::Color& get_color() const;
    int get_visible_count() const;
    int get_fade_count() const;
    float get_fade_factor() const;

    int get_line_count();
    // Empty out of range.
    std::wstring get_line(int index);
    // (x offset, extra gap); (0, 0) out of range.
    math::Point2<int> get_line_offset(int index);
    math::Dimensions2<int> get_text_block_size();
    // The spot takes the block's size; the lines are laid out again at the new width.
    void fit_to_text();

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::kit
