#pragma once
// The GUI layer's list of text lines: a framework list widget placed and styled from a skin entry
// (font, position, size, background image and six colours) that keeps the full text of every
// line beside the shortened one it shows, shows a scroll bar only while its lines do not fit,
// and reports single clicks (select) and double clicks (open) through call-backs. The list box
// registry routes the framework's list notifications to it.
#include "kit/widgets/list_widget.h"

#include <boost/function.hpp>

#include <memory>
#include <string>

namespace Kit {
class WidgetContainer;
}

namespace velto::kit {

class ScrollBar;

namespace impl {
class LBListener;
}

class ListBox : public Kit::ListWidget {
public:
    // The skin must give the font: without it the skin's "Font resource not found: %s" is raised.
    ListBox(Kit::WidgetContainer* parent, const std::string& skin_path);
    // Leaves the registry and the parent; the scroll bar goes with it.
    ~ListBox() override;

    // The background image under the list widget's own drawing.
    void Draw(Kit::Graphics* g) override;
    void MouseLeave() override;

    // A click: the selection moves to the line, then on-select is called.
    virtual void select_line(int index);
    // A double click: on-open is called.
    virtual void open_line(int index);
    virtual void hilite_changed(int old_index, int new_index);
    // A new scroll bar from the skin path + "/scrollbar"; the caller owns it.
    virtual ScrollBar* create_scroll_bar();

    // Appended; a line too wide for the box is shown cut with "...".
    void add_line(const std::wstring& line);
    // The selection stays on its line; it ends when its own line goes.
    void remove_line(int index);
    void clear();
    // The full text of a line inside the list.
    std::wstring get_line(int index) const;
    int get_line_count();
    int get_selected_index() const;
    // Written as is: no redraw, no call-back.
    void set_selected_index(int index);
    // Scrolls the least that shows the whole line; nothing while every line fits.
    void show_line(int index);
    const std::string& skin_path() const;
    void focus();
    void set_on_open(boost::function<void(int)> on_open);
    void set_on_select(boost::function<void(int)> on_select);

    // The scroll bar while the lines do not fit, else null.
    ScrollBar* scroll_bar() const;

private:
    void read_skin_();
    // The line as shown: cut with "..." until it fits the box less 30 pixels.
    std::wstring shown_text_(const std::wstring& line);
    void update_scroll_bar_();

    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

namespace impl {

// The one listener of every list box: finds the box by the list widget id. Click count 1 selects,
// 2 opens; an id no longer filed is ignored.
class LBListener : public Kit::ListListener {
public:
    void ListItemClicked(int id, int index, int clickCount) override;
    void ListHiliteChanged(int id, int oldIndex, int newIndex) override;
};

}  // namespace impl
}  // namespace velto::kit
