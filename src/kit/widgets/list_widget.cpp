/*
 * Keeps a list's lines and per-line colours in parallel vectors and draws the visible rows from
 * the scroll position inside a 4-pixel margin. Most edits go through Chain(), which climbs to the
 * topmost parent and descends the child links, so linked columns keep in step in highlight,
 * selection, colour and order; SetLine touches only this list. Pointer moves set the highlight and
 * a press reports the highlighted line. The wheel and Resize feed the scroll bar, whose position
 * comes back through ScrollPositionChanged and is passed down the child links.
 */
#include "kit/widgets/list_widget.h"

#include "kit/graphics/graphics.h"
#include "kit/widgets/detail/app_cursor.h"
#include "kit/widgets/scrollbar_widget.h"
#include "kit/widgets/widget_manager.h"

#include <algorithm>
#include <numeric>

namespace Kit {

// mItemHeight takes the font's height now, so it stays -1 only when built without a font, and
// ItemHeight then falls back to whatever font is set later.
ListWidget::ListWidget(int id, const FontPtr& font, ListListener* listener)
    : mId(id), mFont(font), mListListener(listener), mItemHeight(font ? font->GetHeight() : -1)
{
    // Six rows in the order of the COLOR_ indices: white background and outline, black text, green
    // highlight, dark blue selection band and white selected text.
    static const int kColors[][3] = {{255, 255, 255}, {255, 255, 255}, {0, 0, 0},
                                     {0, 192, 0},     {0, 0, 128},     {255, 255, 255}};
    SetColors(kColors, 6);
}

std::vector<ListWidget*> ListWidget::Chain()
{
    ListWidget* top = this;
    // Climbs parent links to the top; stopping on a return to this list keeps a parent cycle from
    // looping forever.
    while (top->mParentList && top->mParentList != this)
        top = top->mParentList;
    std::vector<ListWidget*> chain;
    // Descends child links, ending at a null link or at a list already collected, so a child cycle
    // is walked only once.
    for (ListWidget* list = top; list && std::find(chain.begin(), chain.end(), list) == chain.end();
         list = list->mChildList)
        chain.push_back(list);
    return chain;
}

int ListWidget::ItemHeight()
{
    // A fixed item height wins; otherwise the font's height, or 0 with no font, which Resize and
    // MouseMove guard against.
    if (mItemHeight != -1)
        return mItemHeight;
    return mFont ? mFont->GetHeight() : 0;
}

std::wstring ListWidget::GetSortKey(int index)
{
    std::wstring key = GetStringAt(index);
    // Short lines get leading zeros so numbers compare by value: with 3 places, "7" becomes "007"
    // and sorts before "012". Longer lines stay as they are.
    if (static_cast<int>(key.size()) < mMaxNumericPlaces)
        key.insert(0, static_cast<std::size_t>(mMaxNumericPlaces) - key.size(), L'0');
    // The child's key, itself built down the rest of the chain, goes after this key, or before it
    // when mSortFromChild is set, so the next column either breaks ties or leads the order.
    if (mChildList)
        key = mSortFromChild ? mChildList->GetSortKey(index) + key : key + mChildList->GetSortKey(index);
    return key;
}

void ListWidget::Sort(bool ascending)
{
    const int count = GetLineCount();
    std::vector<std::wstring> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back(GetSortKey(i));
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // Whether a placed before b is out of order: descending swaps when b's key is greater,
    // ascending when a's key is greater.
    const auto outOfOrder = [&](int a, int b) {
        const std::wstring& ka = keys[static_cast<std::size_t>(a)];
        const std::wstring& kb = keys[static_cast<std::size_t>(b)];
        return ascending ? kb < ka : ka < kb;
    };
    // A stable exchange sort: equal keys keep their order.
    for (int pass = 0; pass < count; ++pass)
        for (int i = 0; i + 1 < count - pass; ++i)
            if (outOfOrder(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(i) + 1]))
                std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(i) + 1]);
    // One permutation is applied to every list; indices past a shorter list's end are skipped, so
    // it keeps only its own lines in the new relative order, and colours move with their lines.
    for (ListWidget* list : Chain()) {
        std::vector<std::wstring> lines;
        std::vector<Color> colors;
        for (int i : order) {
            if (i < static_cast<int>(list->mLines.size())) {
                lines.push_back(list->mLines[static_cast<std::size_t>(i)]);
                colors.push_back(list->mLineColors[static_cast<std::size_t>(i)]);
            }
        }
        list->mLines.swap(lines);
        list->mLineColors.swap(colors);
        list->MarkDirty();
    }
}

const std::wstring& ListWidget::GetStringAt(int index)
{
    // Out-of-range indices get this static empty string, so the returned reference stays valid
    // after the call.
    static const std::wstring kNone;
    if (index < 0 || index >= GetLineCount())
        return kNone;
    return mLines[static_cast<std::size_t>(index)];
}

int ListWidget::AddLine(const std::wstring& line, bool alphabetical)
{
    int index = GetLineCount();
    // With "apple" and "cherry", "banana" lands at index 1; a line equal to an existing one goes
    // after it, since only a greater line stops the search.
    if (alphabetical) {
        const auto greater = std::find_if(mLines.begin(), mLines.end(),
                                          [&](const std::wstring& s) { return s > line; });
        index = static_cast<int>(greater - mLines.begin());
    }
    for (ListWidget* list : Chain()) {
        // Other lists get a "-" placeholder at the same index, or at their end when shorter; each
        // new line takes its own list's text colour.
        const auto at = static_cast<std::size_t>(std::min(index, list->GetLineCount()));
        list->mLines.insert(list->mLines.begin() + static_cast<std::ptrdiff_t>(at), list == this ? line : L"-");
        list->mLineColors.insert(list->mLineColors.begin() + static_cast<std::ptrdiff_t>(at),
                                 list->GetColor(COLOR_TEXT));
        list->MarkDirty();
    }
    // The scroll bar's maximum follows this list's line count.
    if (mScrollbar)
        mScrollbar->SetMaxValue(GetLineCount());
    return index;
}

void ListWidget::SetLine(int index, const std::wstring& line)
{
    // Changes this list only; linked columns and the line's colour stay as they were.
    if (index < 0 || index >= GetLineCount())
        return;
    mLines[static_cast<std::size_t>(index)] = line;
    MarkDirty();
}

int ListWidget::GetLineCount() { return static_cast<int>(mLines.size()); }

int ListWidget::GetLineIndex(const std::wstring& line)
{
    const auto it = std::find(mLines.begin(), mLines.end(), line);
    return it == mLines.end() ? -1 : static_cast<int>(it - mLines.begin());
}

// Text that is not found gives -1, which the range check in the other overload ignores.
void ListWidget::SetLineColor(const std::wstring& line, const Color& color) { SetLineColor(GetLineIndex(line), color); }

void ListWidget::SetLineColor(int index, const Color& color)
{
    if (index < 0 || index >= GetLineCount())
        return;
    for (ListWidget* list : Chain()) {
        if (index < static_cast<int>(list->mLineColors.size())) {
            list->mLineColors[static_cast<std::size_t>(index)] = color;
            list->MarkDirty();
        }
    }
}

void ListWidget::RemoveLine(int index)
{
    // The index is checked against this list; each linked list drops that line only when it has
    // one.
    if (index < 0 || index >= GetLineCount())
        return;
    for (ListWidget* list : Chain()) {
        if (index < list->GetLineCount()) {
            list->mLines.erase(list->mLines.begin() + index);
            list->mLineColors.erase(list->mLineColors.begin() + index);
        }
        // The selection stays on its line: it moves up when a line before it goes, and ends
        // when its own line goes.
        if (list->mSelectIdx == index)
            list->mSelectIdx = -1;
        else if (list->mSelectIdx > index)
            --list->mSelectIdx;
        list->MarkDirty();
    }
    if (mScrollbar)
        mScrollbar->SetMaxValue(GetLineCount());
}

void ListWidget::RemoveAll()
{
    for (ListWidget* list : Chain()) {
        list->mLines.clear();
        list->mLineColors.clear();
        list->mHiliteIdx = -1;
        list->mSelectIdx = -1;
        list->MarkDirty();
    }
    if (mScrollbar)
        mScrollbar->SetMaxValue(0);
}

int ListWidget::GetOptimalWidth()
{
    int widest = 0;
    if (mFont)
        for (const std::wstring& line : mLines)
            widest = std::max(widest, mFont->StringWidth(line));
    // Adds 16 pixels to the widest line; with no font the result is 16.
    return widest + 16;
}

// Eight pixels cover the 4-pixel margin above and below the rows.
int ListWidget::GetOptimalHeight() { return ItemHeight() * GetLineCount() + 8; }

void ListWidget::SetSelect(int index)
{
    // Set by index in every list with no range check and no listener call; -1 clears the
    // selection.
    for (ListWidget* list : Chain()) {
        list->mSelectIdx = index;
        list->MarkDirty();
    }
}

void ListWidget::RemovedFromManager(WidgetManager* manager)
{
    Widget::RemovedFromManager(manager);
    if (mListListener)
        mListListener->ListRemoved(mId);
}

void ListWidget::OnZOrderChanged()
{
    if (!mWidgetManager)
        return;
    // Keeps the child column and the scroll bar drawn in front of this list whenever its z-order
    // changes.
    if (mChildList)
        mWidgetManager->PutInfront(mChildList, this);
    if (mScrollbar)
        mWidgetManager->PutInfront(mScrollbar, this);
}

void ListWidget::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    const int itemHeight = ItemHeight();
    // Rows that fit between the margins, fractional: height 108 and item height 20 give 5.0; with
    // no item height, or room for less than one row, the page is 1.
    mPageSize = itemHeight > 0 && itemHeight + 8 < height ? (height - 8) / static_cast<double>(itemHeight) : 1;
    if (mScrollbar)
        mScrollbar->SetPageSize(mPageSize);
}

void ListWidget::ScrollPositionChanged(int id, double position)
{
    // Passes the position down the chain so linked columns scroll together; the self check stops a
    // list that is its own child from recursing.
    if (mChildList && mChildList != this)
        mChildList->ScrollPositionChanged(id, position);
    mPosition = position;
    MarkDirty();
}

void ListWidget::SetHilite(int index)
{
    for (ListWidget* list : Chain()) {
        const int old = list->mHiliteIdx;
        list->mHiliteIdx = index;
        // Each list tells its own listener, with its own id, only when its highlight actually
        // changed.
        if (old != index && list->mListListener)
            list->mListListener->ListHiliteChanged(list->mId, old, index);
        list->MarkDirty();
    }
}

void ListWidget::MouseMove(int, int y)
{
    const int itemHeight = ItemHeight();
    int line = itemHeight > 0 ? static_cast<int>((y - 4) / static_cast<double>(itemHeight) + mPosition) : -1;
    if (line < 0 || line >= GetLineCount())
        line = -1;
    if (line != mHiliteIdx)
        SetHilite(line);
    // Cursor kind 1 while a line is highlighted and mDoFingerWhenHilited is set, otherwise 0.
    SetAppCursorKind(mWidgetManager, mHiliteIdx != -1 && mDoFingerWhenHilited ? 1 : 0);
}

void ListWidget::MouseLeave()
{
    SetHilite(-1);
    SetAppCursorKind(mWidgetManager, 0);
}

void ListWidget::MouseDown(int, int, int, int clickCount)
{
    // Reports the highlighted line rather than hit-testing the press, so it relies on MouseMove
    // having set the highlight.
    if (mHiliteIdx != -1 && mListListener)
        mListListener->ListItemClicked(mId, mHiliteIdx, clickCount);
}

void ListWidget::MouseUp(int, int, int, int) {}

void ListWidget::MouseDrag(int, int) {}

void ListWidget::MouseWheel(int delta)
{
    if (!mScrollbar || delta == 0)
        return;
    // Any upward wheel step scrolls 5 lines back, any downward one 5 forward; the scroll bar
    // clamps the value and notifies its listener.
    mScrollbar->SetValue(mScrollbar->mValue + (delta > 0 ? -5 : 5));
}

void ListWidget::Draw(Graphics* g)
{
    g->SetColor(GetColor(COLOR_BKG));
    g->FillRect(0, 0, mWidth, mHeight);
    if (mFont) {
        // Lines and their bands stay inside the margin, clear of the outline and of a scroll bar
        // that lies inside the list.
        int right = mWidth - 4;
        // A visible scroll bar that is a child of this list moves the clip's right edge to the
        // bar's left edge.
        if (mScrollbar && mScrollbar->mParent == this && mScrollbar->mVisible)
            right = std::min(right, mScrollbar->mX);
        Graphics inner(*g);
        inner.SetFont(mFont);
        inner.ClipRect(4, 4, right - 4, mHeight - 8);

        const int fontHeight = mFont->GetHeight();
        const int rowHeight = mItemHeight != -1 ? mItemHeight : fontHeight;
        // A fixed item height centres the text in its row: row 24 with font height 18 gives an
        // offset of 3.
        const int textOffset = mItemHeight != -1 ? (mItemHeight - fontHeight) / 2 : 0;
        const int first = static_cast<int>(mPosition);
        // One row past the page covers a partly shown row at the bottom; the line count bounds it,
        // and an empty list gives -1 so no row is drawn.
        const int last = std::min(first + static_cast<int>(mPageSize) + 1, GetLineCount() - 1);
        for (int i = std::max(0, first); i <= last; ++i) {
            const int y = static_cast<int>((i - mPosition) * rowHeight) + 4;
            const bool selected = i == mSelectIdx;
            // The band spans the full width and is trimmed by the clip to the margin and any
            // scroll bar.
            if (selected || (mDrawSelectWhenHilited && i == mHiliteIdx)) {
                inner.SetColor(GetColor(COLOR_SELECT));
                inner.FillRect(0, y, mWidth, rowHeight);
            }
            Color color = mLineColors[static_cast<std::size_t>(i)];
            if (i == mHiliteIdx)
                color = GetColor(COLOR_HILITE);
            else if (selected && mColors.size() >= 6)
                color = GetColor(COLOR_SELECT_TEXT);
            const std::wstring& line = mLines[static_cast<std::size_t>(i)];
            int x = 4;
            // Centre and right placement measure against the full width, not the clipped width
            // left by a scroll bar.
            if (mJustify == JUSTIFY_CENTER)
                x = (mWidth - mFont->StringWidth(line)) / 2;
            else if (mJustify == JUSTIFY_RIGHT)
                x = mWidth - mFont->StringWidth(line) - 4;
            inner.SetColor(color);
            inner.DrawString(line, x, y + mFont->GetAscent() + textOffset);
        }
    }
    // Drawn on the unclipped graphics, so the outline sits over the margin.
    if (mDrawOutline) {
        g->SetColor(GetColor(COLOR_OUTLINE));
        g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
    }
}

}  // namespace Kit
