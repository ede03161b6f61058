#pragma once
// The framework's scroll bar: a track with a thumb between two arrow buttons. The value runs
// from 0 to maximum - page size; arrows step by 1, the track by a page, both repeating while
// held. It is disabled (and, when asked, hidden) while everything fits in one page.
#include "kit/app/button_listener.h"
#include "kit/widgets/widget.h"
#include "kit/widgets/widget_listeners.h"

namespace Kit {

class ScrollbuttonWidget;

class ScrollbarWidget : public Widget, public ButtonListener {
public:
    ScrollbarWidget(int id, ScrollListener* listener);
    // Removes and destroys the arrow buttons.
    ~ScrollbarWidget() override;

    virtual void SetHideWhenInactive(bool hide);
    virtual void SetMaxValue(double value);
    virtual void SetPageSize(double size);
    virtual void SetValue(double value);
    virtual void SetHorizontal(bool horizontal);
    virtual void ResizeScrollbar(int x, int y, int width, int height);
    virtual bool AtBottom();
    virtual void GoToBottom();
    virtual void DrawThumb(Graphics* g, int x, int y, int width, int height);
    virtual int GetTrackSize();
    virtual int GetThumbSize();
    virtual int GetThumbPosition();
    virtual void ClampValue();
    virtual void SetThumbPosition(int position);
    // -1 before the thumb, 0 on it, 1 after it.
    virtual int ThumbCompare(int x, int y);

    void Update() override;
    void Draw(Graphics* g) override;
    using Widget::MouseDown;
    using Widget::MouseUp;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y) override;
    void MouseDrag(int x, int y) override;

    using ButtonListener::ButtonPressed;
    void ButtonPressed(int id) override;
    void ButtonHeld(int id) override;

    ScrollbuttonWidget* mUpButton;
    ScrollbuttonWidget* mDownButton;
    bool mInvisIfNoScroll = false;
    int mId;
    double mValue = 0;
    double mMaxValue = 0;
    double mPageSize = 0;
    bool mHorizontal = false;
    bool mPressedOnThumb = false;
    int mMouseDownThumbPos = 0;
    int mMouseDownX = 0, mMouseDownY = 0;
    int mUpdateMode = 0;  // 1 while the track before the thumb is held, 2 after it
    int mUpdateAcc = 0;
    int mButtonAcc = 0;
    int mLastMouseX = 0, mLastMouseY = 0;
    ScrollListener* mScrollListener;

private:
    void Notify();
};

}  // namespace Kit
