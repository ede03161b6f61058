#pragma once
// The framework's in-game dialog: a framed widget with a header, word-wrapped lines, a footer
// and up to two buttons, identified by its id. The application registers it by id, adds it to
// the widget manager and, when it is modal, pushes it on the manager's modal stack. Its buttons
// are top-level widgets kept directly in front of it; they report to the dialog, which passes
// presses and clicks of the yes and no buttons to its dialog listener. The dialog is dragged by
// any point of it.
#include "kit/app/button_listener.h"
#include "kit/graphics/image.h"
#include "kit/text/font.h"
#include "kit/widgets/widget.h"

#include <climits>
#include <string>

namespace Kit {

class DialogButton;

class Dialog : public Widget, public ButtonListener {
public:
    // Ids of the two buttons.
    enum { ID_YES = 1000, ID_NO = 1001 };
    // Button modes: yes and no, OK and cancel, one button labelled with the footer.
    enum { BUTTONS_YES_NO = 1, BUTTONS_OK_CANCEL = 2, BUTTONS_FOOTER = 3 };
    // Colour table indices.
    enum {
        COLOR_HEADER,
        COLOR_LINES,
        COLOR_FOOTER,
        COLOR_BUTTON_TEXT,
        COLOR_BUTTON_TEXT_HILITE,
        COLOR_BKG,
        COLOR_OUTLINE,
        NUM_COLORS
    };
    // The result until a button is clicked.
    static constexpr int NO_RESULT = INT_MAX;

    Dialog(const ImagePtr& componentImage, const ImagePtr& buttonComponentImage, int id, bool isModal,
           const std::wstring& header, const std::wstring& lines, const std::wstring& footer, int buttonMode);
    // Destroys the buttons.
    ~Dialog() override;

    virtual void SetButtonFont(const FontPtr& font);
    virtual void SetHeaderFont(const FontPtr& font);
    virtual void SetLinesFont(const FontPtr& font);
    // Height the dialog needs to show its text and buttons at the given width.
    virtual int GetPreferredHeight(int width);
    virtual bool IsModal();
    // Runs the application's update steps until a button is clicked, the dialog leaves the
    // manager or the application ends; then closes the dialog by its id when asked. The result.
    virtual int WaitForResult(bool autoKill);

    void AddedToManager(WidgetManager* manager) override;
    void RemovedFromManager(WidgetManager* manager) override;
    void Draw(Graphics* g) override;
    void OnZOrderChanged() override;
    void SetColor(int index, const Color& color) override;
    using Widget::Resize;
    void Resize(int x, int y, int width, int height) override;
    using Widget::MouseDown;
    using Widget::MouseUp;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;

    using ButtonListener::ButtonPressed;
    void ButtonPressed(int id) override;
    void ButtonClicked(int id) override;

    DialogListener* mDialogListener;
    ImagePtr mComponentImage;
    DialogButton* mYesButton = nullptr;
    DialogButton* mNoButton = nullptr;
    std::wstring mDialogHeader;
    std::wstring mDialogFooter;
    std::wstring mDialogLines;
    int mButtonMode;
    FontPtr mHeaderFont;
    FontPtr mLinesFont;
    int mTextAlign = 0;  // justification of the lines
    int mLineSpacingOffset = 0;
    int mButtonHeight;
    Insets mContentInsets;
    Insets mBackgroundInsets{24, 24, 24, 24};
    int mSpaceAfterHeader = 10;
    bool mDragging = false;
    int mDragMouseX = 0, mDragMouseY = 0;
    int mId;
    bool mIsModal;
    int mResult = NO_RESULT;
    int mButtonHorzSpacing = 8;
    int mButtonSidePadding = 0;

private:
    void EnsureFonts();
    void LayoutButtons();
    void SetCursorKind(int kind);
};

}  // namespace Kit
