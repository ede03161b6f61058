/*
 * A list widget styled from the skin that keeps each full line apart from the possibly shortened
 * text it shows. Adding, removing and clearing lines keep both lists in step. Each change also
 * creates or drops a scroll bar, depending on whether the lines are taller than the box. A shared
 * registry gives each box an id, and one listener routes clicks and highlight changes back to the
 * box by that id.
 */
#include "velto/kit/gui/widgets/list_box.h"

#include "kit/graphics/graphics.h"
#include "kit/widgets/widget_container.h"
#include "kit/widgets/widget_manager.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/widgets/detail/skin_reading.h"
#include "velto/kit/gui/widgets/scroll_bar.h"
#include "velto/kit/gui/widgets/widget_registry.h"

#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <vector>

namespace velto::kit {

namespace {

using ListBoxRegistry = WidgetRegistry<ListBox, impl::LBListener>;

ListBoxRegistry& list_boxes() { return ListBoxRegistry::instance(); }

// Room kept free beside a line for the scroll bar.
constexpr int kLineMargin = 30;

}  // namespace

// lines holds the text as given; the list widget holds the shown text, which may be cut short.
struct ListBox::_Impl_ : RegisteredWidget<ListBox, impl::LBListener> {
    using RegisteredWidget::RegisteredWidget;

    Kit::ImagePtr background;
    boost::function<void(int)> on_open;
    boost::function<void(int)> on_select;
    std::vector<std::wstring> lines;
    boost::shared_ptr<ScrollBar> scroll_bar;
};

// The base gets no font; read_skin_ sets mFont before any line is measured.
ListBox::ListBox(Kit::WidgetContainer* parent, const std::string& skin_path)
    : Kit::ListWidget(list_boxes().add(this), Kit::FontPtr(), list_boxes().listener()),
      impl_(std::make_unique<_Impl_>(skin_path, parent, this))
{
    read_skin_();
    if (parent)
        parent->AddWidget(this);
}

ListBox::~ListBox() = default;

void ListBox::read_skin_()
{
    Skin& skin = detail::current_skin();
    const std::string& path = impl_->skin_path;
    mFont = skin.font(path + "/font");
    detail::place_from_skin(*this, skin, path);
    impl_->background = skin.find_image(path + "/background");
    detail::read_skin_colors(*this, skin, path, static_cast<bool>(impl_->background),
                             {{COLOR_TEXT, "/text"},
                              {COLOR_HILITE, "/hilite"},
                              {COLOR_SELECT, "/select"},
                              {COLOR_SELECT_TEXT, "/select_text"}});
}

void ListBox::Draw(Kit::Graphics* g)
{
    if (impl_->background)
        g->DrawImage(impl_->background, 0, 0);
    Kit::ListWidget::Draw(g);
}

// A full redraw after the base handles the mouse leaving.
void ListBox::MouseLeave()
{
    Kit::ListWidget::MouseLeave();
    MarkDirtyFull(this);
}

// The selection is set before on-select runs, so the callback sees the new index.
void ListBox::select_line(int index)
{
    MarkDirtyFull(this);
    SetSelect(index);
    if (impl_->on_select)
        impl_->on_select(index);
}

void ListBox::open_line(int index)
{
    if (impl_->on_open)
        impl_->on_open(index);
}

void ListBox::hilite_changed(int, int) { MarkDirtyFull(this); }

ScrollBar* ListBox::create_scroll_bar() { return new ScrollBar(impl_->skin_path + "/scrollbar"); }

// Example: width 130 leaves room for 100 pixels; a wider line loses one character at a time from
// its end, with "..." appended, until it fits. If even "..." alone does not fit, "..." is returned
// anyway; without a font the line is kept whole.
std::wstring ListBox::shown_text_(const std::wstring& line)
{
    const int room = mWidth - kLineMargin;
    if (!mFont || mFont->StringWidth(line) <= room)
        return line;
    // n-- > 0 makes the first try line.size() - 1 characters and the last try zero.
    for (std::size_t n = line.size(); n-- > 0;) {
        std::wstring cut = line.substr(0, n) + L"...";
        if (mFont->StringWidth(cut) <= room)
            return cut;
    }
    return L"...";
}

// The text is cut once, against the width at the time the line is added.
void ListBox::add_line(const std::wstring& line)
{
    impl_->lines.push_back(line);
    AddLine(shown_text_(line), false);
    update_scroll_bar_();
}

// Indices outside the lines are ignored, and both lists stay the same length.
void ListBox::remove_line(int index)
{
    if (index < 0 || index >= static_cast<int>(impl_->lines.size()))
        return;
    impl_->lines.erase(impl_->lines.begin() + index);
    RemoveLine(index);
    update_scroll_bar_();
    // The list widget keeps the selection on its line; a selection written beyond the lines is
    // brought back to the last one.
    const int count = GetLineCount();
    // Example: with two lines left and the selection at 2, the selection moves to 1; with no lines
    // left it becomes -1.
    if (count == 0)
        mSelectIdx = -1;
    else if (mSelectIdx >= count)
        mSelectIdx = count - 1;
}

void ListBox::clear()
{
    RemoveAll();
    impl_->lines.clear();
    update_scroll_bar_();
}

// The bar is created only when the lines' optimal height exceeds the box height and dropped once
// they fit; otherwise the existing state is kept.
void ListBox::update_scroll_bar_()
{
    const int content_height = GetOptimalHeight();
    if (content_height > mHeight && !impl_->scroll_bar) {
        impl_->scroll_bar.reset(create_scroll_bar());
        impl_->scroll_bar->attach(this);
    } else if (content_height <= mHeight && impl_->scroll_bar) {
        // Its destruction detaches it from the box.
        impl_->scroll_bar.reset();
    }
}

// Returns the full, uncut text; at() throws for an index out of range, including a negative one.
std::wstring ListBox::get_line(int index) const { return impl_->lines.at(static_cast<std::size_t>(index)); }

int ListBox::get_line_count() { return GetLineCount(); }

int ListBox::get_selected_index() const { return mSelectIdx; }

// Writes the index directly, without the on-select callback or a redraw.
void ListBox::set_selected_index(int index) { mSelectIdx = index; }

void ListBox::show_line(int index)
{
    ScrollBar* bar = impl_->scroll_bar.get();
    if (!bar || index < 0 || index >= GetLineCount())
        return;
    // The page holds this many lines whole when the first shown line is whole.
    const int whole_lines = std::max(1, static_cast<int>(mPageSize));
    double first = bar->mValue;
    if (index < first)
        first = index;
    else if (index + 1 > first + mPageSize)
        first = index + 1 - whole_lines;
    // The bar clamps the value and scrolls the list through its listener.
    bar->SetValue(first);
}

const std::string& ListBox::skin_path() const { return impl_->skin_path; }

void ListBox::focus()
{
    if (mWidgetManager)
        mWidgetManager->SetFocus(this);
}

void ListBox::set_on_open(boost::function<void(int)> on_open) { impl_->on_open.swap(on_open); }

void ListBox::set_on_select(boost::function<void(int)> on_select) { impl_->on_select.swap(on_select); }

ScrollBar* ListBox::scroll_bar() const { return impl_->scroll_bar.get(); }

namespace impl {

// One click selects and two clicks open; any other count is ignored.
void LBListener::ListItemClicked(int id, int index, int clickCount)
{
    ListBox* box = list_boxes().find(id);
    if (!box)
        return;
    if (clickCount == 1)
        box->select_line(index);
    else if (clickCount == 2)
        box->open_line(index);
}

void LBListener::ListHiliteChanged(int id, int oldIndex, int newIndex)
{
    if (ListBox* box = list_boxes().find(id))
        box->hilite_changed(oldIndex, newIndex);
}

}  // namespace impl
}  // namespace velto::kit
