/*
 * Turns a few escapes of stored texts into characters, breaks the text into lines at the spot's
 * width and draws them as a full-colour prefix followed by a faded run. Changes of text, font or
 * size clear the line cache. Layout then runs lazily from on_draw, the line queries,
 * get_text_block_size and fit_to_text, and it records the block's width and height together with
 * the lines. draw_lines spends visible_count and fade_count as character budgets line by line.
 * Spaces and line feeds dropped at line breaks are not counted against these budgets.
 */
#include "velto/kit/gui/spots/text_spot.h"

#include "kit/graphics/graphics.h"
#include "velto/time/profile.h"

#include <algorithm>
#include <vector>

namespace velto::kit {

namespace {

void replace_all(std::wstring& text, const std::wstring& what, const std::wstring& with)
{
    // From the start each time, so a replacement that forms the sequence anew is replaced too.
    for (std::size_t at = text.find(what); at != std::wstring::npos; at = text.find(what))
        text.replace(at, what.size(), with);
}

}  // namespace

// Works on its own copy and returns it; the replacements run in this order.
std::wstring resolve_text_escapes(std::wstring text)
{
    replace_all(text, L"\\n", L"\n");
    replace_all(text, L"&quot;", L"\"");
    replace_all(text, L"\\t", L" ");
    return text;
}

namespace {

// A laid-out line: its text without the break character, the pen offset it starts at (the
// paragraph indent or 0) and the extra space above it.
struct Line {
    std::wstring text;
    int x = 0;
    int gap = 0;
};

}  // namespace

struct TextSpot::_Impl_ {
    explicit _Impl_(TextSpot* owner_) : owner(owner_) {}

    void store(const std::wstring& shown, std::size_t given_length);
    void layout();
    int line_x(const Line& line) const;
    void draw_lines(Kit::Graphics* g);
    // Lays out only when there is text and no cached lines; an empty text leaves the lines empty.
    void ensure_lines()
    {
        if (lines.empty() && !text.empty())
            layout();
    }

    TextSpot* owner;
    std::wstring text;
    Kit::FontPtr font;
    Kit::Color color{0, 0, 0, 255};
    int line_alignment = 0;
    int block_alignment = 0;
    int vertical_alignment = 0;
    // Character budgets for draw_lines: first visible_count characters in full colour, then
    // fade_count characters at the faded alpha.
    int visible_count = 0;
    int fade_count = 0;
    float fade_factor = 0.5f;
    int block_width = 0;
    int block_height = 0;
    bool break_long_words = true;
    math::Point2<int> indent;
    boost::function<void()> on_text_changed;
    std::vector<Line> lines;
};

void TextSpot::_Impl_::layout()
{
    lines.clear();
    block_width = block_height = 0;
    if (!font)
        return;
    const int n = static_cast<int>(text.size());
    const int width = owner->get_dimensions().width;
    // The first line starts at the x indent with no gap. consumed counts the characters already
    // placed in lines plus the break characters dropped between them, so the tail after the loop
    // starts at consumed.
    int pen_x = indent.x, gap = 0, start = 0, last_space = -1, consumed = 0;
    auto emit = [&](int from, int to) {
        lines.push_back({text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)), pen_x, gap});
    };
    for (int i = 0; i < n; ++i) {
        // The last space is recorded before the line feed check, and it is reset at each line
        // start.
        if (text[i] == L' ')
            last_space = i;
        // A line feed ends the line without itself; the next line starts a paragraph with both
        // indents.
        if (text[i] == L'\n') {
            emit(start, i);
            pen_x = indent.x;
            gap = indent.y;
            consumed += i - start + 1;
            start = i + 1;
            last_space = -1;
            continue;
        }
        // The width of the current line up to and including character i, plus its pen offset.
        // Example: at width 100, if "hello w" measures 110, the line breaks at the space as
        // "hello" and the next line starts at "w".
        const int w = font->StringWidth(text.substr(start, i - start + 1)) + pen_x;
        if (w > width) {
            // The space at the break is dropped, but it still counts toward consumed.
            if (last_space >= 0) {
                emit(start, last_space);
                consumed += last_space - start + 1;
                start = last_space + 1;
                last_space = -1;
                pen_x = gap = 0;
            } else if (break_long_words) {
                emit(start, i);
                consumed += i - start;
                start = i;
                pen_x = gap = 0;
            }
        } else if (i == n - 1) {
            emit(start, i + 1);
            consumed += i - start + 1;
            pen_x = gap = 0;
        }
    }
    // This catches the tail the loop left open: a last character that overflowed and began a new
    // line, or a long word that was not broken.
    if (consumed < n)
        emit(consumed, n);
    // The block is as wide as its widest line plus that line's offset. Its height sums each line's
    // height, spacing and gap, minus one spacing since none follows the last line: three lines of
    // height 20 with spacing 4 give 68.
    for (const Line& line : lines) {
        block_width = std::max(block_width, line.x + font->StringWidth(line.text));
        block_height += font->GetHeight() + font->GetLineSpacingOffset() + line.gap;
    }
    if (!lines.empty())
        block_height -= font->GetLineSpacingOffset();
}

// With line alignment 0, every line shares one x taken from the block alignment, so the lines stay
// flush among themselves. Otherwise each line is placed by its own width: 1 centres it and any
// other value right-aligns it. Block values other than 1 and 2 mean left.
int TextSpot::_Impl_::line_x(const Line& line) const
{
    const SpotRect& r = owner->get_rect();
    const int width = r.right - r.left;
    if (line_alignment == 0) {
        if (block_alignment == 1)
            return r.left + (width - block_width) / 2;
        if (block_alignment == 2)
            return r.left + width - block_width;
        return r.left;
    }
    const int line_width = font->StringWidth(line.text);
    if (line_alignment == 1)
        return r.left + (width - line_width) / 2;
    return r.left + width - line_width;
}

void TextSpot::_Impl_::draw_lines(Kit::Graphics* g)
{
    const SpotRect& r = owner->get_rect();
    // pen_y is a baseline, moved down by the vertical alignment using the block height from
    // layout; values other than 1 and 2 mean top.
    int pen_y = r.top + font->GetAscent();
    const int height = r.bottom - r.top;
    if (vertical_alignment == 1)
        pen_y += (height - block_height) / 2;
    else if (vertical_alignment == 2)
        pen_y += height - block_height;
    // Example: alpha 255 with factor 0.5 gives 127, since the cast truncates.
    const Kit::Color fade_color(color.mRed, color.mGreen, color.mBlue, static_cast<int>(fade_factor * color.mAlpha));
    // These are local copies, so drawing never changes the stored counts.
    int v = visible_count, f = fade_count;
    for (const Line& line : lines) {
        // Once both budgets are spent, the remaining lines go undrawn.
        if (v == 0 && f == 0)
            break;
        std::wstring s = line.text;
        int x = line_x(line) + line.x;
        pen_y += line.gap;
        bool fade_here = true;
        const int length = static_cast<int>(s.size());
        // A line that fits entirely in the visible budget is drawn whole. Since the line is then
        // cleared, its fade run can only begin on the next line.
        if (v > 0 && v >= length) {
            font->DrawString(g, x, pen_y, s, color, g->mClipRect);
            v -= length;
            s.clear();
            fade_here = v <= 0;
        } else if (v > 0) {
            const std::wstring head = s.substr(0, static_cast<std::size_t>(v));
            font->DrawString(g, x, pen_y, head, color, g->mClipRect);
            // The rest goes on with the kerning the whole string has at the split.
            const wchar_t next = s[static_cast<std::size_t>(v)];
            // The faded rest starts after the head plus the kerned width of its first character
            // against the head's last one, minus its plain width. It lands where it would if the
            // whole string were drawn at once.
            x += font->StringWidth(head) + font->CharWidthKern(next, head.back()) - font->CharWidth(next);
            s.erase(0, static_cast<std::size_t>(v));
            v = 0;
        }
        // Up to f characters of the rest are drawn faded; anything past them on this line stays
        // undrawn.
        if (fade_here && v == 0 && f > 0 && !s.empty()) {
            const int count = std::min(f, static_cast<int>(s.size()));
            font->DrawString(g, x, pen_y, s.substr(0, static_cast<std::size_t>(count)), fade_color, g->mClipRect);
            f -= count;
        }
        // The pen advances for every line reached, even one drawn only in part.
        pen_y += font->GetHeight() + font->GetLineSpacingOffset();
    }
}

TextSpot::TextSpot() : impl_(std::make_unique<_Impl_>(this)) {}
TextSpot::~TextSpot() = default;

void TextSpot::_Impl_::store(const std::wstring& shown, std::size_t given_length)
{
    text = shown;
    lines.clear();
    // The count is the length of the text as given, before escapes, so it covers every shown
    // character. For example, the given "a\nb" (backslash and n) has length 4, while the stored
    // text has length 3.
    visible_count = static_cast<int>(given_length);
    // The callback runs after the text is stored and the lines are cleared, so it sees the new
    // text.
    if (on_text_changed)
        on_text_changed();
}

void TextSpot::set_text(const std::wstring& text)
{
    // The comparison is against the stored, escape-resolved text, so a text holding an escape
    // never matches. Setting it again stores it anew, resets the visible count and runs the
    // callback.
    if (text == impl_->text)
        return;
    impl_->store(resolve_text_escapes(text), text.size());
}

void TextSpot::set_plain_text(const std::wstring& text)
{
    if (text == impl_->text)
        return;
    impl_->store(text, text.size());
}

void TextSpot::set_font(const Kit::FontPtr& font)
{
    // The lines are cleared even when the font is the same.
    impl_->font = font;
    impl_->lines.clear();
}

void TextSpot::set_color(const Kit::Color& color)
{
    // Colour only affects drawing, so the lines are kept.
    ProfileScope scope("TextSpotProp::set_color");
    impl_->color = color;
}

void TextSpot::set_visible_count(int count) { impl_->visible_count = count; }

void TextSpot::set_fade(int count, float factor)
{
    impl_->fade_count = count;
    impl_->fade_factor = factor;
}

void TextSpot::set_line_alignment(int alignment) { impl_->line_alignment = alignment; }
void TextSpot::set_block_alignment(int alignment) { impl_->block_alignment = alignment; }
void TextSpot::set_vertical_alignment(int alignment) { impl_->vertical_alignment = alignment; }
void TextSpot::set_break_long_words(bool on) { impl_->break_long_words = on; }
// Like word breaking, the indent is read only at layout, and the cached lines are kept.
void TextSpot::set_paragraph_indent(int x, int y) { impl_->indent = {x, y}; }
void TextSpot::set_on_text_changed(const boost::function<void()>& callback) { impl_->on_text_changed = callback; }
const std::wstring& TextSpot::get_text() const { return impl_->text; }
const Kit::FontPtr& TextSpot::get_font() const { return impl_->font; }
const Kit::Color& TextSpot::get_color() const { return impl_->color; }
int TextSpot::get_visible_count() const { return impl_->visible_count; }
int TextSpot::get_fade_count() const { return impl_->fade_count; }
float TextSpot::get_fade_factor() const { return impl_->fade_factor; }

// Any size change drops the lines, since the wrapping width may differ.
void TextSpot::on_dimensions_changed() { impl_->lines.clear(); }

int TextSpot::get_line_count()
{
    impl_->ensure_lines();
    return static_cast<int>(impl_->lines.size());
}

std::wstring TextSpot::get_line(int index)
{
    impl_->ensure_lines();
    if (index < 0 || index >= static_cast<int>(impl_->lines.size()))
        return std::wstring();
    return impl_->lines[static_cast<std::size_t>(index)].text;
}

math::Point2<int> TextSpot::get_line_offset(int index)
{
    impl_->ensure_lines();
    if (index < 0 || index >= static_cast<int>(impl_->lines.size()))
        return {};
    const Line& line = impl_->lines[static_cast<std::size_t>(index)];
    return {line.x, line.gap};
}

// With an empty text, layout runs on every call and yields (0, 0).
math::Dimensions2<int> TextSpot::get_text_block_size()
{
    if (impl_->lines.empty())
        impl_->layout();
    return {impl_->block_width, impl_->block_height};
}

// The block is measured at the current width before the spot takes its size.
void TextSpot::fit_to_text()
{
    if (impl_->lines.empty())
        impl_->layout();
    set_dimensions({impl_->block_width, impl_->block_height});
}

void TextSpot::on_draw(Kit::Graphics* g)
{
    ProfileScope scope("TextSpot::on_draw");
    // Nothing is drawn without a text or a font.
    if (impl_->text.empty() || !impl_->font)
        return;
    if (impl_->lines.empty())
        impl_->layout();
    impl_->draw_lines(g);
}

}  // namespace velto::kit
