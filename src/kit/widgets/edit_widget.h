#pragma once
// The framework's single-line text field: a wide text with a cursor, a selection, horizontal
// scrolling, a blinking cursor, clipboard copy, cut and paste, a one-step undo, word-wise
// movement, an optional password mask and limits in characters and pixels. Every key, character
// and resulting text is offered to the edit listener, which may refuse it.
#include "kit/text/font.h"
#include "kit/widgets/widget.h"
#include "kit/widgets/widget_listeners.h"

#include <list>
#include <string>

namespace Kit {

// A font the text must fit in, with its own width (-1: the widget's maximum pixels).
struct WidthCheck {
    FontPtr mFont;
    int mWidth = -1;
};

class EditWidget : public Widget {
public:
    // Colour table indices.
    enum { COLOR_BKG, COLOR_OUTLINE, COLOR_TEXT, COLOR_HILITE, COLOR_HILITE_TEXT };

    EditWidget(int id, EditListener* listener);

    // One key (code, or 0 for a character) or one character (0 for a key).
    virtual void ProcessKey(int key, wchar_t c);
    virtual void SelectWordAtCursor();
    // Empties the width-limit fonts; a width-limit font given becomes one with the maximum pixels.
    virtual void SetFont(const FontPtr& font, const FontPtr& widthCheckFont = FontPtr());
    // The cursor goes to the end with the whole text selected.
    virtual void SetText(const std::wstring& text, bool leftPosToZero = true);
    virtual bool IsWordChar(wchar_t c);
    // The cursor position under a point of the widget.
    virtual int CharIndexAt(int x, int y);
    virtual void ScrollToCursor(bool bigSteps);

    void AddWidthCheckFont(const FontPtr& font, int maxPixels = -1);
    // The text, or as many password characters.
    const std::wstring& DisplayText();
    // Cuts the text until it fits the maximum pixels and the width-limit fonts.
    void TrimToMaxPixels();
    // A transparent background repaints what lies behind the widget too.
    using Widget::MarkDirty;
    void MarkDirty() override;

    void Update() override;
    void Draw(Graphics* g) override;
    using Widget::Resize;
    void Resize(int x, int y, int width, int height) override;
    bool WantsFocus() override;
    void GotFocus() override;
    void LostFocus() override;
    void KeyChar(wchar_t c) override;
    void KeyDown(int key) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    using Widget::MouseDown;
    using Widget::MouseUp;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y) override;
    void MouseDrag(int x, int y) override;

    int mId;
    std::wstring mString;
    std::wstring mPasswordDisplayString;
    FontPtr mFont;
    std::list<WidthCheck> mWidthCheckList;
    EditListener* mEditListener;
    bool mShowingCursor = false;
    bool mDrawSelOverride = false;  // the selection shows also without the focus
    bool mHadDoubleClick = false;
    int mCursorPos = 0;
    int mHilitePos = -1;  // the other end of the selection; -1: none
    int mBlinkAcc = 0;
    int mBlinkDelay = 40;  // updates per cursor phase
    int mLeftPos = 0;      // the first character shown
    int mMaxChars = -1;
    int mMaxPixels = -1;
    wchar_t mPasswordChar = 0;
    std::wstring mUndoString;
    int mUndoCursor = 0;
    int mUndoHilitePos = 0;
    int mLastModifyIdx = 0;  // runs of typing at consecutive positions share one undo step

private:
    bool HasSelection() const { return mHilitePos != -1 && mHilitePos != mCursorPos; }
    void DeleteSelection();
    // Inserts at the cursor, or in place of the selection.
    void InsertText(const std::wstring& text);
    void Copy();
    // The first line of the clipboard, less the characters the font or the listener refuses.
    std::wstring PastableText();
    // A key's own effect; answers whether it records an undo step and may end the selection.
    void ApplyKey(int key, wchar_t c, bool* recordUndo, bool* clearSelection);
    int TextWidth(const std::wstring& text, int length);
};

}  // namespace Kit
