#pragma once
// The framework's list of text lines with a highlight under the pointer and a selection set by
// its owner. Lists can be linked side by side as columns (parent and child): the chain then
// behaves as one list, every change of lines, colours, highlight, selection and order going to
// each of its lists. A scroll bar set by the owner scrolls it.
#include "kit/graphics/color.h"
#include "kit/text/font.h"
#include "kit/widgets/widget.h"
#include "kit/widgets/widget_listeners.h"

#include <string>
#include <vector>

namespace Kit {

class ScrollbarWidget;

class ListWidget : public Widget, public ScrollListener {
public:
    // Colour table indices.
    enum { COLOR_BKG, COLOR_OUTLINE, COLOR_TEXT, COLOR_HILITE, COLOR_SELECT, COLOR_SELECT_TEXT };
    // Justification.
    enum { JUSTIFY_LEFT, JUSTIFY_CENTER, JUSTIFY_RIGHT };

    ListWidget(int id, const FontPtr& font, ListListener* listener);

    // The line padded to the numeric places, with the child list's key appended (or in front).
    virtual std::wstring GetSortKey(int index);
    virtual void Sort(bool ascending);
    virtual const std::wstring& GetStringAt(int index);
    // Alphabetical: before the first line that compares greater. Returns the line's index.
    virtual int AddLine(const std::wstring& line, bool alphabetical);
    virtual void SetLine(int index, const std::wstring& line);
    virtual int GetLineCount();
    // The first line equal to the text, or -1.
    virtual int GetLineIndex(const std::wstring& line);
    virtual void SetLineColor(const std::wstring& line, const Color& color);
    virtual void SetLineColor(int index, const Color& color);
    virtual void RemoveLine(int index);
    virtual void RemoveAll();
    virtual int GetOptimalWidth();
    virtual int GetOptimalHeight();
    virtual void SetSelect(int index);

    void RemovedFromManager(WidgetManager* manager) override;
    void Draw(Graphics* g) override;
    void OnZOrderChanged() override;
    using Widget::Resize;
    void Resize(int x, int y, int width, int height) override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    using Widget::MouseDown;
    using Widget::MouseUp;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;
    void MouseWheel(int delta) override;

    void ScrollPositionChanged(int id, double position) override;

    int mId;
    FontPtr mFont;
    ScrollbarWidget* mScrollbar = nullptr;
    int mJustify = JUSTIFY_LEFT;
    std::vector<std::wstring> mLines;
    std::vector<Color> mLineColors;
    double mPosition = 0;
    double mPageSize = 0;
    int mHiliteIdx = -1;
    int mSelectIdx = -1;
    ListListener* mListListener;
    ListWidget* mParentList = nullptr;
    ListWidget* mChildList = nullptr;
    bool mSortFromChild = false;
    bool mDrawOutline = true;
    int mMaxNumericPlaces = 0;
    int mItemHeight;  // -1: the font's height
    bool mDrawSelectWhenHilited = false;
    bool mDoFingerWhenHilited = true;

private:
    // Every list of the chain, from the topmost parent down through the child links.
    std::vector<ListWidget*> Chain();
    int ItemHeight();
    void SetHilite(int index);
};

}  // namespace Kit
