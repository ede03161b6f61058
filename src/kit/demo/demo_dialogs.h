#pragma once
// The two dialogs of the demo keys, drawn in the game window while a demo plays: the marker
// list ("L") and the jump to a time ("J"). While one is open the window procedure gives it the
// window's input first; the application runs it modally until it closes.
#include "platform/win32/windows/messages.h"

#include <string>
#include <utility>
#include <vector>

namespace Kit {

class Font;
class Graphics;
class KitAppBase;

class DemoDialog {
public:
    explicit DemoDialog(KitAppBase* app) : mApp(app) {}
    virtual ~DemoDialog() = default;

    // True when the message was the dialog's input.
    virtual bool HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) = 0;
    virtual void Draw(Graphics& g, Font& font) = 0;

    bool mClosed = false;
    int mResult = 0;  // IDOK or IDCANCEL once closed

protected:
    void Close(int result)
    {
        mClosed = true;
        mResult = result;
    }
    // The dialog frame at (10, 10) with its title; returns the top of the client area.
    int DrawFrame(Graphics& g, Font& font, const std::wstring& title, int width, int height);

    KitAppBase* mApp;
};

// The markers still ahead; choosing one (double click, or Enter on the selected line) sets the
// jump target to it. Up and Down move the selection; Escape or a close leaves it.
class MarkerListDialog : public DemoDialog {
public:
    explicit MarkerListDialog(KitAppBase* app);
    bool HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override;
    void Draw(Graphics& g, Font& font) override;

    std::vector<std::pair<std::string, int>> mItems;
    int mSelected = 0;

private:
    void Choose(int index);
    int mLineHeight = 14;
};

// A time "[[h:]m:]s" back from the end of the demo, started with the last one entered (selected,
// so typing replaces it). Enter takes it (stored as "DemoJumpTime"), Escape or a close leave.
class JumpToTimeDialog : public DemoDialog {
public:
    explicit JumpToTimeDialog(KitAppBase* app);
    bool HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override;
    void Draw(Graphics& g, Font& font) override;

    std::string mText;
    bool mTextSelected = true;
};

}  // namespace Kit
