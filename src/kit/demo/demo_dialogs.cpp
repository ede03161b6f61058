/*
 * Draws the demo dialogs and handles their input. DrawFrame paints the shared frame and returns
 * where content starts. The marker list copies the app's marker items when built and, on a choice,
 * sets the app's jump target and closes. The time dialog starts with the stored text; Enter stores
 * it again, turns it into a jump target and closes. Each HandleMessage takes every input message,
 * so none reaches the game while a dialog is open.
 */
#include "kit/demo/demo_dialogs.h"

#include "kit/app/kit_app_base.h"
#include "kit/graphics/color.h"
#include "kit/graphics/graphics.h"
#include "kit/text/font.h"
#include "kit/util/string_util.h"
#include "kit/widgets/widget_manager.h"
#include "platform/message_box.h"
#include "platform/win32/input/virtual_keys.h"

namespace Kit {

namespace {

constexpr int dialog_x = 10, dialog_y = 10;
// The typed time is read into a 500-character buffer, so the text box takes at most 499 characters.
constexpr std::size_t max_jump_text = 499;

// Keys, close requests, the wheel and the mouse range from WM_MOUSEMOVE to WM_MBUTTONDBLCLK count
// as input; other messages return false and are handled as usual.
bool is_input(UINT msg)
{
    return msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_CHAR || msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP ||
           msg == WM_CLOSE || msg == WM_MOUSEWHEEL || (msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK);
}

}  // namespace

int DemoDialog::DrawFrame(Graphics& g, Font& font, const std::wstring& title, int width, int height)
{
    // The caption is the font height plus 6, and the client area starts just below it: a 14-pixel
    // font gives a 20-pixel caption and a client top of 30.
    const int caption = font.GetHeight() + 6;
    g.SetColor(Color(212, 208, 200, 255));
    g.FillRect(dialog_x, dialog_y, width, height);
    g.SetColor(Color(10, 36, 106, 255));
    g.FillRect(dialog_x, dialog_y, width, caption);
    g.SetColor(Color(255, 255, 255, 255));
    g.DrawString(title, dialog_x + 4, dialog_y + 3 + font.GetAscent());
    g.SetColor(Color(0, 0, 0, 255));
    g.DrawRect(dialog_x, dialog_y, width - 1, height - 1);
    return dialog_y + caption;
}

MarkerListDialog::MarkerListDialog(KitAppBase* app) : DemoDialog(app), mItems(app->DemoMarkerListItems()) {}

void MarkerListDialog::Choose(int index)
{
    if (index < 0 || index >= static_cast<int>(mItems.size()))
        return;
    // A chosen item must still lie ahead of the current update; if it does not, the dialog stays
    // open.
    if (mItems[static_cast<std::size_t>(index)].second > mApp->mUpdateCount) {
        mApp->mDemoJumpTarget = mItems[static_cast<std::size_t>(index)].second;
        Close(IDOK);
    }
}

bool MarkerListDialog::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam)
{
    if (!is_input(msg))
        return false;
    const int count = static_cast<int>(mItems.size());
    if (msg == WM_CLOSE || (msg == WM_KEYDOWN && wparam == VK_ESCAPE)) {
        Close(IDCANCEL);
    } else if (msg == WM_KEYDOWN && wparam == VK_UP) {
        mSelected = std::max(mSelected - 1, 0);
    } else if (msg == WM_KEYDOWN && wparam == VK_DOWN) {
        // With no items, count - 1 is -1, so the selection stays 0, and Choose(0) returns at its
        // bounds check.
        mSelected = std::min(mSelected + 1, std::max(count - 1, 0));
    } else if (msg == WM_KEYDOWN && wparam == VK_RETURN) {
        Choose(mSelected);
    } else if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
        // Lines start below the caption, one line height each.
        int x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
        mApp->mWidgetManager->RemapMouse(x, y);
        // This matches where Draw starts the lines: caption (line + 6) plus a 5-pixel gap. It uses
        // the height from the last Draw, or 14 before the first one. With 14, top is 35, and a
        // click at y 50 gives line (50 - 35) / 14 = 1.
        const int top = dialog_y + mLineHeight + 6 + 5;
        if (x >= dialog_x && y >= top && mLineHeight > 0) {
            const int index = (y - top) / mLineHeight;
            if (index < count) {
                mSelected = index;
                if (msg == WM_LBUTTONDBLCLK)
                    Choose(index);
            }
        }
    }
    // Input the dialog ignores, such as other keys, is still reported as taken.
    return true;
}

void MarkerListDialog::Draw(Graphics& g, Font& font)
{
    // HandleMessage uses this height to map mouse clicks to lines.
    mLineHeight = font.GetHeight();
    int width = 200;
    for (const auto& item : mItems)
        width = std::max(width, font.StringWidth(StringToWString(item.first)) + 20);
    // The box is always at least one line tall, even with no markers, plus a caption line and 22
    // pixels of padding: 3 items at 14 pixels give 42 + 14 + 22 = 78.
    const int height = mLineHeight * std::max<int>(static_cast<int>(mItems.size()), 1) + mLineHeight + 22;
    int y = DrawFrame(g, font, L"Marker List", width, height) + 5;
    for (std::size_t i = 0; i < mItems.size(); ++i, y += mLineHeight) {
        if (static_cast<int>(i) == mSelected) {
            g.SetColor(Color(10, 36, 106, 255));
            g.FillRect(dialog_x + 5, y, width - 10, mLineHeight);
            g.SetColor(Color(255, 255, 255, 255));
        } else {
            g.SetColor(Color(0, 0, 0, 255));
        }
        g.DrawString(StringToWString(mItems[i].first), dialog_x + 8, y + font.GetAscent());
    }
}

JumpToTimeDialog::JumpToTimeDialog(KitAppBase* app) : DemoDialog(app), mText(app->ReadDemoJumpTime()) {}

bool JumpToTimeDialog::HandleMessage(UINT msg, WPARAM wparam, LPARAM)
{
    if (!is_input(msg))
        return false;
    if (msg == WM_CLOSE || (msg == WM_KEYDOWN && wparam == VK_ESCAPE)) {
        Close(IDCANCEL);
    } else if (msg == WM_KEYDOWN && wparam == VK_RETURN) {
        mApp->WriteDemoJumpTime(mText);
        mApp->mDemoJumpTarget = mApp->DemoJumpTargetForTime(mText);
        Close(IDOK);
    } else if (msg == WM_CHAR) {
        const wchar_t c = static_cast<wchar_t>(wparam);
        // While the text is still selected, Backspace clears all of it instead of one character.
        if (c == L'\b') {
            if (mTextSelected)
                mText.clear();
            else if (!mText.empty())
                mText.pop_back();
            mTextSelected = false;
        } else if (c >= 32 && c < 127) {
            if (mTextSelected)
                mText.clear();
            mTextSelected = false;
            if (mText.size() < max_jump_text)
                mText += static_cast<char>(c);
        }
    }
    return true;
}

void JumpToTimeDialog::Draw(Graphics& g, Font& font)
{
    const int line = font.GetHeight();
    const int top = DrawFrame(g, font, L"Jump To Time", 200, line * 3 + 26);
    g.SetColor(Color(255, 255, 255, 255));
    g.FillRect(dialog_x + 5, top + 5, 190, line + 4);
    if (mTextSelected && !mText.empty()) {
        g.SetColor(Color(10, 36, 106, 255));
        // The highlight covers the full text width, matching the selected state that the next
        // keystroke replaces.
        g.FillRect(dialog_x + 7, top + 7, font.StringWidth(StringToWString(mText)), line);
        g.SetColor(Color(255, 255, 255, 255));
    } else {
        g.SetColor(Color(0, 0, 0, 255));
    }
    g.DrawString(StringToWString(mText), dialog_x + 7, top + 7 + font.GetAscent());
    g.SetColor(Color(0, 0, 0, 255));
    g.DrawString(L"Enter: Ok    Escape: Cancel", dialog_x + 7, top + line + 14 + font.GetAscent());
}

}  // namespace Kit
