/*
 * Implements a single-line text field's drawing, mouse selection, focus, cursor blink and
 * scrolling. The text lives in mString, while measuring and drawing use DisplayText, which gives
 * either the text or its password mask. mCursorPos and mHilitePos are character indices, and the
 * span between them is the selection. Mouse handlers set both indices through CharIndexAt, and
 * ScrollToCursor moves mLeftPos, the first shown character, so that the cursor stays inside the
 * 4-pixel margins. Draw paints the text once and then again inside a clip between cursor and
 * anchor; that second pass forms both the selection and the cursor bar.
 */
#include "kit/widgets/edit_widget.h"

#include "kit/graphics/graphics.h"
#include "kit/widgets/detail/app_cursor.h"
#include "kit/widgets/fallback_font.h"
#include "kit/widgets/widget_manager.h"

#include <algorithm>
#include <cstdlib>

namespace Kit {

EditWidget::EditWidget(int id, EditListener* listener) : mId(id), mEditListener(listener)
{
    // The rows follow the colour enum order, from COLOR_BKG to COLOR_HILITE_TEXT.
    static const int kColors[][3] = {{255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}};
    SetColors(kColors, 5);
}

void EditWidget::SetFont(const FontPtr& font, const FontPtr& widthCheckFont)
{
    mFont = font;
    // A new font drops every earlier width-limit font.
    mWidthCheckList.clear();
    if (widthCheckFont)
        AddWidthCheckFont(widthCheckFont, -1);
}

void EditWidget::AddWidthCheckFont(const FontPtr& font, int maxPixels) { mWidthCheckList.push_back({font, maxPixels}); }

void EditWidget::SetText(const std::wstring& text, bool leftPosToZero)
{
    mString = text;
    // With the cursor at the end and the anchor at 0, the whole new text is selected.
    mCursorPos = static_cast<int>(mString.size());
    mHilitePos = 0;
    if (leftPosToZero)
        mLeftPos = 0;
    else
        ScrollToCursor(true);
    MarkDirty();
}

const std::wstring& EditWidget::DisplayText()
{
    if (mPasswordChar == 0)
        return mString;
    // The mask is rebuilt only when the text's length has changed.
    if (mPasswordDisplayString.size() != mString.size())
        mPasswordDisplayString.assign(mString.size(), mPasswordChar);
    return mPasswordDisplayString;
}

bool EditWidget::IsWordChar(wchar_t c)
{
    // Letters, digits, underscore and one further range of code points count as word characters
    // for word selection and Control+arrow movement.
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') ||
           (c >= 0x0410 && c <= 0x044F) || c == L'_';
}

void EditWidget::MarkDirty()
{
    // An opaque background hides what lies behind; otherwise that is repainted too.
    if (!mParent)
        mDirty = true;
    else if (GetColor(COLOR_BKG).mAlpha == 255)
        mParent->MarkDirty(this);
    else
        mParent->MarkDirtyFull(this);
}

int EditWidget::TextWidth(const std::wstring& text, int length)
{
    // A negative length gives the empty prefix, and a length past the end gives the whole text.
    // mFont must be set.
    return mFont->StringWidth(text.substr(0, static_cast<std::size_t>(std::max(0, length))));
}

void EditWidget::TrimToMaxPixels()
{
    if (mMaxPixels <= 0 && mWidthCheckList.empty())
        return;
    if (mWidthCheckList.empty()) {
        if (!mFont)
            return;
        while (!mString.empty() && mFont->StringWidth(mString) > mMaxPixels)
            mString.pop_back();
        return;
    }
    for (const WidthCheck& check : mWidthCheckList) {
        if (!check.mFont)
            continue;
        // Each font trims in turn against its own width, or against mMaxPixels when its width is
        // not positive. A font with no usable limit is skipped.
        const int limit = check.mWidth > 0 ? check.mWidth : mMaxPixels;
        if (limit <= 0)
            continue;
        while (!mString.empty() && check.mFont->StringWidth(mString) > limit)
            mString.pop_back();
    }
}

int EditWidget::CharIndexAt(int x, int)
{
    EnsureFallbackFont(mFont, 10, 0);
    const std::wstring& s = DisplayText();
    const int length = static_cast<int>(s.size());
    const std::wstring visible = s.substr(static_cast<std::size_t>(std::min(mLeftPos, length)));
    int index = 0;
    // The index is one past the last character whose midpoint lies at least 5 pixels left of x.
    // Example: with characters 10 pixels wide from mLeftPos 0, the thresholds are 10, 20 and 30,
    // so x 22 passes two of them and gives index 2.
    for (int i = mLeftPos; i < length; ++i) {
        const int lo = TextWidth(visible, i - mLeftPos), hi = TextWidth(visible, i - mLeftPos + 1);
        if (x >= (lo + hi) / 2 + 5)
            index = i + 1;
    }
    return index;
}

void EditWidget::ScrollToCursor(bool bigSteps)
{
    const int step = bigSteps ? 10 : 1;
    // Scrolling left needs no font: mLeftPos steps back until the cursor is shown, and never goes
    // below 0.
    while (mCursorPos < mLeftPos) {
        mLeftPos = std::max(0, mLeftPos - step);
        MarkDirty();
    }
    if (!mFont)
        return;
    const std::wstring& s = DisplayText();
    const int last = std::max(0, static_cast<int>(s.size()) - 1);
    // Steps right while the cursor lies at or past the inner width. Example: with width 100 and
    // the cursor 95 pixels past mLeftPos, 95 >= 92, so mLeftPos advances. Fields narrower than 9
    // pixels never scroll right.
    while (mWidth >= 9 && TextWidth(s, mCursorPos) - TextWidth(s, mLeftPos) >= mWidth - 8) {
        const int next = std::min(mLeftPos + step, last);
        if (next == mLeftPos)
            break;  // a character wider than the field: nothing more to scroll
        mLeftPos = next;
        MarkDirty();
    }
}

void EditWidget::SelectWordAtCursor()
{
    const std::wstring& s = DisplayText();
    const int length = static_cast<int>(s.size());
    // A cursor at the end selects nothing.
    if (mCursorPos >= length)
        return;
    mHilitePos = mCursorPos;
    // The anchor moves back over word characters, and the cursor moves forward and ends one past.
    // Example: in "ab cd" with the cursor at 3, the anchor stays at 3 and the cursor ends at 5,
    // selecting "cd".
    while (mHilitePos > 0 && IsWordChar(s[static_cast<std::size_t>(mHilitePos - 1)]))
        --mHilitePos;
    while (mCursorPos < length - 1 && IsWordChar(s[static_cast<std::size_t>(mCursorPos + 1)]))
        ++mCursorPos;
    if (mCursorPos < length)
        ++mCursorPos;
}

void EditWidget::Update()
{
    Widget::Update();
    if (!mHasFocus)
        return;
    // With mBlinkDelay 40, a focused field toggles its cursor every 41 updates.
    if (++mBlinkAcc > mBlinkDelay) {
        MarkDirty();
        mBlinkAcc = 0;
        mShowingCursor = !mShowingCursor;
    }
}

void EditWidget::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    // A new width can leave the cursor outside the field, so the view is scrolled again.
    ScrollToCursor(false);
}

bool EditWidget::WantsFocus() { return true; }

void EditWidget::GotFocus()
{
    mHasFocus = true;
    // The cursor shows at once and its blink restarts.
    mShowingCursor = true;
    mBlinkAcc = 0;
    MarkDirty();
}

void EditWidget::LostFocus()
{
    mHasFocus = false;
    mShowingCursor = false;
    MarkDirty();
}

// Kinds 3 and 0 are the text and arrow cursors.
void EditWidget::MouseEnter() { SetAppCursorKind(mWidgetManager, 3); }

void EditWidget::MouseLeave() { SetAppCursorKind(mWidgetManager, 0); }

void EditWidget::MouseMove(int, int) {}

void EditWidget::MouseDown(int x, int y, int, int clickCount)
{
    // A press drops the selection; a later drag sets the anchor again.
    mHilitePos = -1;
    mCursorPos = CharIndexAt(x, y);
    if (clickCount > 1) {
        // The flag makes MouseUp select the word again at the release point.
        mHadDoubleClick = true;
        SelectWordAtCursor();
    }
    MarkDirty();
    ScrollToCursor(false);
}

void EditWidget::MouseUp(int x, int y, int, int)
{
    // A click without movement, or a drag back to the start, leaves no selection.
    if (mHilitePos == mCursorPos)
        mHilitePos = -1;
    if (mHadDoubleClick) {
        mHilitePos = -1;
        mCursorPos = CharIndexAt(x, y);
        mHadDoubleClick = false;
        SelectWordAtCursor();
    }
    MarkDirty();
}

void EditWidget::MouseUp(int, int) {}

void EditWidget::MouseDrag(int x, int y)
{
    // The first drag after a press anchors the selection at the pressed position.
    if (mHilitePos == -1)
        mHilitePos = mCursorPos;
    mCursorPos = CharIndexAt(x, y);
    MarkDirty();
    ScrollToCursor(false);
}

void EditWidget::Draw(Graphics* g)
{
    EnsureFallbackFont(mFont, 10, 0);
    Font& font = *mFont;
    const std::wstring& s = DisplayText();
    const std::wstring visible = s.substr(
        static_cast<std::size_t>(std::min<int>(mLeftPos, static_cast<int>(s.size()))));
    // textTop centres the font's height, and the baseline lies one ascent below it.
    const int textTop = (mHeight - font.GetHeight()) / 2;
    const int baseline = textTop + font.GetAscent();

    g->SetColor(GetColor(COLOR_BKG));
    g->FillRect(0, 0, mWidth, mHeight);

    {
        Graphics text(*g);
        text.SetFont(mFont);
        // The text is clipped to a 4-pixel margin on each side.
        text.ClipRect(4, 0, mWidth - 8, mHeight);
        text.SetColor(GetColor(COLOR_TEXT));
        text.DrawString(visible, 4, baseline);
    }

    {
        const int leftWidth = TextWidth(s, mLeftPos);
        int cursorX = TextWidth(s, mCursorPos) - leftWidth;
        // Without a selection, the band is 2 pixels wide at the cursor and so forms the cursor
        // bar.
        int hiliteX = HasSelection() ? TextWidth(s, mHilitePos) - leftWidth : cursorX + 2;
        if (!mShowingCursor)
            cursorX += 2;  // the bar has no width in the dark phase
        // Both ends are held inside the text area so that the band never leaves the field.
        cursorX = std::clamp(cursorX, 0, std::max(0, mWidth - 8));
        hiliteX = std::clamp(hiliteX, 0, std::max(0, mWidth - 8));
        Graphics band(*g);
        band.SetFont(mFont);
        band.ClipRect(4 + std::min(cursorX, hiliteX), textTop, std::abs(hiliteX - cursorX), font.GetHeight());
        // Without focus or the override, the band is not filled and repeats the text in its normal
        // colour, so the selection and cursor stay hidden.
        if (mHasFocus || mDrawSelOverride) {
            band.SetColor(GetColor(COLOR_HILITE));
            band.FillRect(0, 0, mWidth, mHeight);
            band.SetColor(GetColor(COLOR_HILITE_TEXT));
        } else {
            band.SetColor(GetColor(COLOR_TEXT));
        }
        band.DrawString(visible, 4, baseline);
    }

    g->SetColor(GetColor(COLOR_OUTLINE));
    g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
}

}  // namespace Kit
