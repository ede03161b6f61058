// The edit widget's keys: movement, selection, deletion, typing, the clipboard and undo.
#include "kit/app/kit_app_base.h"
#include "kit/util/string_util.h"
#include "kit/widgets/edit_widget.h"
#include "kit/widgets/fallback_font.h"
#include "kit/widgets/widget_manager.h"
#include "platform/win32/input/virtual_keys.h"

#include <algorithm>

namespace Kit {

namespace {

// The control characters of Control+C, Control+V, Control+X and Control+Z.
constexpr wchar_t kCopy = 3, kPaste = 22, kCut = 24, kUndo = 26;

// Falls back to kit_app_instance when the widget is outside a manager or the manager has no
// application.
KitAppBase* app_of(WidgetManager* manager) { return manager && manager->mApp ? manager->mApp : kit_app_instance; }

}  // namespace

void EditWidget::DeleteSelection()
{
    // Needs a selection; every caller checks HasSelection first, since an anchor of -1 would make
    // start -1.
    const int start = std::min(mCursorPos, mHilitePos), end = std::max(mCursorPos, mHilitePos);
    mString.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    mCursorPos = start;
    mHilitePos = -1;
}

void EditWidget::InsertText(const std::wstring& text)
{
    if (HasSelection())
        DeleteSelection();
    mString.insert(static_cast<std::size_t>(mCursorPos), text);
    mCursorPos += static_cast<int>(text.size());
    mHilitePos = -1;
}

void EditWidget::Copy()
{
    // Copies from the shown text, so a masked field puts mask characters on the clipboard.
    const int start = std::min(mCursorPos, mHilitePos), end = std::max(mCursorPos, mHilitePos);
    // UTF-8 on the clipboard keeps every character of the text.
    if (KitAppBase* app = app_of(mWidgetManager))
        app->CopyToClipboard(WStringToString(
            DisplayText().substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start))));
}

std::wstring EditWidget::PastableText()
{
    KitAppBase* app = app_of(mWidgetManager);
    const std::wstring clip = app ? StringToWString(app->GetClipboardText()) : std::wstring();
    std::wstring text;
    for (wchar_t c : clip) {
        // Only the first line of the clipboard is pasted.
        if (c == L'\r' || c == L'\n')
            break;
        // Characters the font draws with no width are left out, as are those the listener refuses.
        if (mFont->CharWidth(c) > 0 && (!mEditListener || mEditListener->AllowEditChar(mId, c)))
            text += c;
    }
    return text;
}

void EditWidget::ApplyKey(int key, wchar_t c, bool* recordUndo, bool* clearSelection)
{
    // Outside a manager, both modifiers count as released.
    const bool control = mWidgetManager && mWidgetManager->mKeyDown[VK_CONTROL];
    const bool shift = mWidgetManager && mWidgetManager->mKeyDown[VK_SHIFT];
    const std::wstring& shown = DisplayText();
    const int length = static_cast<int>(mString.size());
    const auto word_at = [&](int i) { return IsWordChar(shown[static_cast<std::size_t>(i)]); };

    // Copy keeps the selection, while cut removes it and records an undo step. Without a
    // selection, both do nothing.
    if (c == kCopy || c == kCut) {
        if (!HasSelection())
            return;
        Copy();
        if (c == kCut) {
            DeleteSelection();
            *recordUndo = true;
        } else {
            *clearSelection = false;
        }
        return;
    }
    if (c == kPaste) {
        const std::wstring text = PastableText();
        if (text.empty())
            return;
        InsertText(text);
        *recordUndo = true;
        return;
    }
    if (c == kUndo) {
        // Swapping means a second undo brings back what the first one undid.
        mLastModifyIdx = -1;
        std::swap(mString, mUndoString);
        std::swap(mCursorPos, mUndoCursor);
        std::swap(mHilitePos, mUndoHilitePos);
        *clearSelection = false;
        return;
    }

    switch (key) {
    case VK_BACK:
        if (HasSelection()) {
            DeleteSelection();
            *recordUndo = true;
        } else if (mCursorPos > 0) {
            // Nothing stands before position 0: no change and no undo step.
            const int oldCursor = mCursorPos;
            mString.erase(static_cast<std::size_t>(mCursorPos - 1), 1);
            --mCursorPos;
            mHilitePos = -1;
            *recordUndo = oldCursor != mLastModifyIdx + 1;
            // Example: a backspace from 5 records a step and sets mLastModifyIdx to 3. The next
            // backspace from 4 gives 4 == 3 + 1, so both share one undo step.
            mLastModifyIdx = oldCursor - 2;
        }
        return;
    case VK_RETURN:
        // Return hands the listener the stored text, never the mask.
        if (mEditListener)
            mEditListener->EditTextEntered(mId, mString);
        return;
    case VK_END:
        mCursorPos = length;
        return;
    case VK_HOME:
        mCursorPos = 0;
        return;
    case VK_LEFT:
        // Control skips the non-word characters and then the word to the left, landing at that
        // word's start.
        if (control) {
            while (mCursorPos > 0 && !word_at(mCursorPos - 1))
                --mCursorPos;
            while (mCursorPos > 0 && word_at(mCursorPos - 1))
                --mCursorPos;
        } else if (shift || mHilitePos == -1) {
            // The cursor may reach -1 here until ProcessKey clamps it. Without Shift, a selection
            // moves the cursor to its left end.
            --mCursorPos;
        } else {
            mCursorPos = std::min(mCursorPos, mHilitePos);
        }
        return;
    case VK_RIGHT:
        if (control) {
            // Control lands on the next word's start: from 0 in "ab cd", the loops stop at 2 and
            // the step below gives 3.
            while (mCursorPos < length - 1 && word_at(mCursorPos + 1))
                ++mCursorPos;
            while (mCursorPos < length - 1 && !word_at(mCursorPos + 1))
                ++mCursorPos;
        }
        if (shift || mHilitePos == -1)
            ++mCursorPos;
        else if (mCursorPos < mHilitePos)
            mCursorPos = mHilitePos;
        return;
    case VK_DELETE:
        if (HasSelection()) {
            DeleteSelection();
            *recordUndo = true;
        } else if (mCursorPos < length) {
            // At the end nothing is deleted: no change and no undo step.
            mString.erase(static_cast<std::size_t>(mCursorPos), 1);
            *recordUndo = mCursorPos != mLastModifyIdx;
            // Delete keeps the cursor in place, so a run of deletes at one position shares one
            // undo step.
            mLastModifyIdx = mCursorPos;
        }
        return;
    default:
        break;
    }

    // A character the font draws with no width, or one the listener refuses, changes nothing and
    // keeps the selection.
    if (mFont->StringWidth(std::wstring(1, c)) <= 0 || (mEditListener && !mEditListener->AllowEditChar(mId, c))) {
        *clearSelection = false;
        return;
    }
    // Typing over a selection always records a step. Otherwise consecutive typing shares one step:
    // after typing at 3, typing at 4 gives 4 == 3 + 1.
    if (HasSelection()) {
        *recordUndo = true;
    } else {
        *recordUndo = mCursorPos != mLastModifyIdx + 1;
        mLastModifyIdx = mCursorPos;
    }
    InsertText(std::wstring(1, c));
    ScrollToCursor(false);
}

void EditWidget::ProcessKey(int key, wchar_t c)
{
    // Backspace is handled as the key VK_BACK, so its character 8 is dropped. A lone Shift or
    // Control press changes nothing.
    if (c == 8 || key == VK_SHIFT || key == VK_CONTROL)
        return;
    EnsureFallbackFont(mFont, 10, 0);
    const bool shift = mWidgetManager && mWidgetManager->mKeyDown[VK_SHIFT];
    // Without Shift, a key ends the selection. With Shift, the selection is anchored at the cursor
    // before the key moves it.
    bool clearSelection = !shift;
    bool recordUndo = false;
    if (shift && mHilitePos == -1)
        mHilitePos = mCursorPos;

    // The state before the key is kept both for restoring it when the listener refuses the result
    // and as the new undo step.
    const std::wstring oldString = mString;
    const int oldCursor = mCursorPos, oldHilite = mHilitePos;

    ApplyKey(key, c, &recordUndo, &clearSelection);

    // The limits apply after the key and cut the text at its end.
    if (mMaxChars >= 0 && static_cast<int>(mString.size()) > mMaxChars)
        mString.resize(static_cast<std::size_t>(mMaxChars));
    TrimToMaxPixels();

    // Clamping also covers arrow steps past either end.
    mCursorPos = std::clamp(mCursorPos, 0, static_cast<int>(mString.size()));
    // The text may have been cut below the anchor.
    mHilitePos = std::min(mHilitePos, static_cast<int>(mString.size()));
    if (mCursorPos != oldCursor) {
        // A moved cursor shows at once.
        mBlinkAcc = 0;
        mShowingCursor = true;
    }
    ScrollToCursor(true);
    // An empty selection is dropped too.
    if (clearSelection || mHilitePos == mCursorPos)
        mHilitePos = -1;

    // A refused text restores the old text, cursor and anchor, and records no undo step.
    if (mEditListener && !mEditListener->AllowEditText(mId, mString)) {
        mString = oldString;
        mCursorPos = oldCursor;
        mHilitePos = oldHilite;
    } else if (recordUndo) {
        mUndoString = oldString;
        mUndoCursor = oldCursor;
        mUndoHilitePos = oldHilite;
    }
    MarkDirty();
}

void EditWidget::KeyDown(int key)
{
    // The letter keys A to Y arrive as characters.
    if ((key < 'A' || key > 'Y') && (!mEditListener || mEditListener->AllowEditKey(mId, key)))
        ProcessKey(key, 0);
    // Widget's own key handling follows for every key, including those skipped above.
    Widget::KeyDown(key);
}

void EditWidget::KeyChar(wchar_t c) { ProcessKey(0, c); }

}  // namespace Kit
