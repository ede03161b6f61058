#pragma once
// A spot showing rows and columns of texts. Every cell keeps its own width, height, alignment,
// font and colour; the table's font and colour only go into cells made by a later resize. Rows
// are drawn one below the other, each as high as its first cell.
#include "kit/graphics/color.h"
#include "kit/text/font.h"
#include "velto/kit/gui/spots/basic_spot.h"

#include <memory>
#include <string>

namespace velto::kit {

class StringTableSpot : public BasicSpot {
public:
    // Cell alignments.
    enum { align_left = 0, align_center = 1, align_right = 2 };

    StringTableSpot();
    ~StringTableSpot() override;

    void on_draw(Kit::Graphics* g) override;

    // Existing rows keep their cells; new rows get columns cells of the table's font and colour;
    // surplus rows go.
    void resize(int rows, int columns);
    // Column or row -1 means every one. An index outside the table throws std::out_of_range
    // ("invalid vector<T> subscript"); on a table without rows the setters do nothing.
    void set_column_setting(int column, int width);
    void set_row_setting(int row, int height);
    void set_cell_setting(int row, int column, int alignment);
    void set_text(int row, int column, const std::wstring& text);
    void set_font(const Kit::FontPtr& font);
    void set_color(const Kit::Color& color);

    int get_row_count() const;
    int get_column_count(int row) const;

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::kit
