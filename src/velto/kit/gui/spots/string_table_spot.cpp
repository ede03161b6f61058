/*
 * Keeps a table as a vector of rows of cells, each cell holding its own width, height, alignment,
 * text, font and colour. resize copies the table's current font and colour into newly made cells
 * only. The setters write straight into existing cells through at, which throws on a bad index.
 * on_draw walks the rows top to bottom and the cells left to right, moving x by each cell's width
 * and y by each row's first cell height.
 */
#include "velto/kit/gui/spots/string_table_spot.h"

#include "kit/graphics/graphics.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace velto::kit {

namespace {

struct Cell {
    int width = 0;
    int height = 0;
    std::wstring text;
    int alignment = 0;
    Kit::FontPtr font;
    Kit::Color color;
};

using Row = std::vector<Cell>;

// Bounds-checked access for the row vector and for a single row. A negative index throws as well,
// checked before the size_t cast could turn it into a huge value.
template <class Items>
auto& at(Items& items, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return items[static_cast<std::size_t>(index)];
}

}  // namespace

struct StringTableSpot::_Impl_ {
    Kit::FontPtr font;
    Kit::Color color{0, 0, 0, 255};
    std::vector<Row> rows;
};

StringTableSpot::StringTableSpot() : impl_(std::make_unique<_Impl_>()) {}
StringTableSpot::~StringTableSpot() = default;

void StringTableSpot::resize(int rows, int columns)
{
    Cell cell;
    cell.font = impl_->font;
    cell.color = impl_->color;
    // Negative counts become 0, so resize(-1, 3) empties the table. Existing rows are kept with
    // their own column counts, even when they differ from columns; only appended rows get columns
    // copies of the template cell.
    impl_->rows.resize(static_cast<std::size_t>(std::max(rows, 0)),
                       Row(static_cast<std::size_t>(std::max(columns, 0)), cell));
}

void StringTableSpot::set_column_setting(int column, int width)
{
    for (Row& row : impl_->rows) {
        // With -1, every cell of every row is set. Otherwise the column is checked row by row, so
        // a row that is too short throws after the earlier rows were already changed.
        if (column == -1) {
            for (Cell& cell : row)
                cell.width = width;
        } else {
            at(row, column).width = width;
        }
    }
}

void StringTableSpot::set_row_setting(int row, int height)
{
    // On an empty table this returns even for a bad row index instead of throwing.
    if (impl_->rows.empty())
        return;
    auto set = [height](Row& cells) {
        for (Cell& cell : cells)
            cell.height = height;
    };
    if (row == -1) {
        for (Row& cells : impl_->rows)
            set(cells);
    } else {
        set(at(impl_->rows, row));
    }
}

void StringTableSpot::set_cell_setting(int row, int column, int alignment)
{
    if (impl_->rows.empty())
        return;
    if (row == -1) {
        for (Row& cells : impl_->rows)
            at(cells, column).alignment = alignment;
    } else {
        at(at(impl_->rows, row), column).alignment = alignment;
    }
}

// There is no empty-table early return here: any index on an empty table throws.
void StringTableSpot::set_text(int row, int column, const std::wstring& text)
{
    at(at(impl_->rows, row), column).text = text;
}

void StringTableSpot::set_font(const Kit::FontPtr& font) { impl_->font = font; }
void StringTableSpot::set_color(const Kit::Color& color) { impl_->color = color; }
int StringTableSpot::get_row_count() const { return static_cast<int>(impl_->rows.size()); }
// Throws std::out_of_range for a row outside the table.
int StringTableSpot::get_column_count(int row) const { return static_cast<int>(at(impl_->rows, row).size()); }

void StringTableSpot::on_draw(Kit::Graphics* g)
{
    int y = get_rect().top;
    for (const Row& row : impl_->rows) {
        int x = get_rect().left;
        for (const Cell& cell : row) {
            // A cell without a font draws nothing but still takes up its width.
            if (cell.font) {
                // Example: in a cell 100 wide, a text 40 wide is offset by 60 when right-aligned
                // and by 30 when centred.
                const int text_width = cell.font->StringWidth(cell.text);
                // Centred text sits in the middle of its cell.
                const int offset = cell.alignment == align_right    ? cell.width - text_width
                                   : cell.alignment == align_center ? (cell.width - text_width) / 2
                                                                    : 0;
                // The baseline is at y plus the ascent, so the text's top is at the row's top.
                cell.font->DrawString(g, x + offset, y + cell.font->GetAscent(), cell.text, cell.color, g->mClipRect);
            }
            x += cell.width;
        }
        // A row without cells adds no height.
        if (!row.empty())
            y += row.front().height;
    }
}

}  // namespace velto::kit
