#include "kit/app/dialog.h"

#include "kit/app/kit_app_base.h"
#include "kit/graphics/graphics.h"
#include "kit/widgets/dialog_button.h"
#include "kit/widgets/fallback_font.h"
#include "kit/widgets/widget_manager.h"

#include <algorithm>
#include <array>

namespace Kit {

namespace {

const std::array<Color, Dialog::NUM_COLORS> kDefaultColors = {
    Color(255, 255, 255), Color(255, 255, 0), Color(255, 255, 255), Color(255, 255, 255),
    Color(255, 255, 255), Color(80, 80, 80),  Color(255, 255, 255)};

}  // namespace

Dialog::Dialog(const ImagePtr& componentImage, const ImagePtr& buttonComponentImage, int id, bool isModal,
               const std::wstring& header, const std::wstring& lines, const std::wstring& footer, int buttonMode)
    : mDialogListener(kit_app_instance),
      mComponentImage(componentImage),
      mDialogHeader(header),
      mDialogFooter(footer),
      mDialogLines(lines),
      mButtonMode(buttonMode),
      mButtonHeight(buttonComponentImage ? buttonComponentImage->GetHeight() : 24),
      mId(id),
      mIsModal(isModal)
{
    mHasAlpha = true;
    mHasTransparencies = true;
    if (buttonMode == BUTTONS_YES_NO || buttonMode == BUTTONS_OK_CANCEL) {
        mYesButton = new DialogButton(buttonComponentImage, ID_YES, this);
        mNoButton = new DialogButton(buttonComponentImage, ID_NO, this);
        mYesButton->mLabel = buttonMode == BUTTONS_YES_NO ? L"YES" : L"OK";
        mNoButton->mLabel = buttonMode == BUTTONS_YES_NO ? L"NO" : L"CANCEL";
    } else if (buttonMode == BUTTONS_FOOTER) {
        mYesButton = new DialogButton(buttonComponentImage, ID_YES, this);
        mYesButton->mLabel = footer;
    }
    // Each dialog works on its own copy of the defaults: plain buttons get black labels without
    // turning the labels of later dialogs black too.
    std::array<Color, NUM_COLORS> colors = kDefaultColors;
    if (!buttonComponentImage)
        colors[COLOR_BUTTON_TEXT] = colors[COLOR_BUTTON_TEXT_HILITE] = Color(0, 0, 0);
    for (int i = 0; i < NUM_COLORS; ++i)
        SetColor(i, colors[static_cast<std::size_t>(i)]);
}

Dialog::~Dialog()
{
    delete mYesButton;
    delete mNoButton;
    mYesButton = mNoButton = nullptr;
}

void Dialog::SetButtonFont(const FontPtr& font)
{
    for (DialogButton* button : {mYesButton, mNoButton})
        if (button)
            button->SetFont(font);
}

void Dialog::SetHeaderFont(const FontPtr& font) { mHeaderFont = font; }

void Dialog::SetLinesFont(const FontPtr& font) { mLinesFont = font; }

bool Dialog::IsModal() { return mIsModal; }

void Dialog::EnsureFonts()
{
    EnsureFallbackFont(mHeaderFont, 14, 0);
    EnsureFallbackFont(mLinesFont, 12, 0);
}

void Dialog::SetCursorKind(int kind)
{
    if (mWidgetManager && mWidgetManager->mApp)
        mWidgetManager->mApp->SetCursorKind(kind);
}

int Dialog::WaitForResult(bool autoKill)
{
    KitAppBase* app = mWidgetManager ? mWidgetManager->mApp : kit_app_instance;
    while (app && mWidgetManager && mResult == NO_RESULT && app->UpdateAppStep(nullptr)) {
    }
    const int result = mResult;
    if (autoKill && app)
        app->CloseDialogById(mId);
    return result;
}

void Dialog::AddedToManager(WidgetManager* manager)
{
    Widget::AddedToManager(manager);
    for (DialogButton* button : {mYesButton, mNoButton})
        if (button)
            manager->AddWidget(button);
}

void Dialog::RemovedFromManager(WidgetManager* manager)
{
    Widget::RemovedFromManager(manager);
    for (DialogButton* button : {mYesButton, mNoButton})
        if (button)
            manager->RemoveWidget(button);
}

void Dialog::OnZOrderChanged()
{
    if (!mWidgetManager)
        return;
    for (DialogButton* button : {mYesButton, mNoButton})
        if (button)
            mWidgetManager->PutInfront(button, this);
}

void Dialog::SetColor(int index, const Color& color)
{
    Widget::SetColor(index, color);
    const int buttonIndex = index == COLOR_BUTTON_TEXT ? 0 : index == COLOR_BUTTON_TEXT_HILITE ? 1 : -1;
    if (buttonIndex < 0)
        return;
    for (DialogButton* button : {mYesButton, mNoButton})
        if (button)
            button->SetColor(buttonIndex, color);
}

void Dialog::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    LayoutButtons();
}

void Dialog::LayoutButtons()
{
    if (!mYesButton)
        return;
    const Insets& c = mContentInsets;
    const Insets& b = mBackgroundInsets;
    const int top = mY + mHeight - b.mBottom - c.mBottom - mButtonHeight;
    if (mNoButton) {
        const int width = (mWidth - 2 * mButtonSidePadding - b.mRight - c.mRight - c.mLeft - b.mLeft -
                           mButtonHorzSpacing) /
                          2;
        const int yesX = mX + c.mLeft + b.mLeft + mButtonSidePadding;
        mYesButton->Resize(yesX, top, width, mButtonHeight);
        mNoButton->Resize(yesX + mButtonHorzSpacing + width, top, width, mButtonHeight);
    } else {
        mYesButton->Resize(mX + c.mLeft + b.mLeft, top, mWidth - b.mRight - c.mRight - c.mLeft - b.mLeft,
                           mButtonHeight);
    }
}

void Dialog::ButtonPressed(int id)
{
    if ((id == ID_YES || id == ID_NO) && mDialogListener)
        mDialogListener->DialogButtonPressed(mId, id);
}

void Dialog::ButtonClicked(int id)
{
    if (id != ID_YES && id != ID_NO)
        return;
    mResult = id;
    if (mDialogListener)
        mDialogListener->DialogButtonClicked(mId, id);
}

void Dialog::MouseDown(int x, int y, int, int clickCount)
{
    if (clickCount != 1)
        return;
    SetCursorKind(2);
    mDragging = true;
    mDragMouseX = x;
    mDragMouseY = y;
}

void Dialog::MouseUp(int, int, int, int)
{
    if (!mDragging)
        return;
    SetCursorKind(0);
    mDragging = false;
}

void Dialog::MouseDrag(int x, int y)
{
    if (!mDragging || !mWidgetManager)
        return;
    const int newX = std::clamp(mX + x - mDragMouseX, -8, mWidgetManager->mWidth - mWidth + 8);
    const int newY = std::clamp(mY + y - mDragMouseY, -8, mWidgetManager->mHeight - mHeight + 8);
    // The anchor follows what the clamp held back, but stays inside the frame.
    mDragMouseX = std::clamp(x + mX - newX, 8, mWidth - 9);
    mDragMouseY = std::clamp(y + mY - newY, 8, mHeight - 9);
    Move(newX, newY);
}

int Dialog::GetPreferredHeight(int width)
{
    EnsureFonts();
    const Insets& c = mContentInsets;
    const Insets& b = mBackgroundInsets;
    int height = c.mTop + b.mTop + b.mBottom + c.mBottom;
    bool needSpace = false;
    if (!mDialogHeader.empty()) {
        height += mHeaderFont->GetHeight() - mHeaderFont->GetAscentPadding();
        needSpace = true;
    }
    if (!mDialogLines.empty()) {
        if (needSpace)
            height += mSpaceAfterHeader;
        Graphics g;
        g.SetFont(mLinesFont);
        height += GetWordWrappedHeight(&g, width - b.mRight - b.mLeft - c.mRight - c.mLeft - 4, mDialogLines,
                                       mLinesFont->GetLineSpacing() + mLineSpacingOffset);
        needSpace = true;
    }
    if (!mDialogFooter.empty() && mButtonMode != BUTTONS_FOOTER) {
        if (needSpace)
            height += 8;
        height += mHeaderFont->GetLineSpacing();
        needSpace = true;
    }
    if (mYesButton) {
        if (needSpace)
            height += 8;
        height += mButtonHeight + 8;
    }
    return height;
}

void Dialog::Draw(Graphics* g)
{
    EnsureFonts();
    const Insets& c = mContentInsets;
    const Insets& b = mBackgroundInsets;
    if (mComponentImage) {
        g->DrawImageBox(Rect(c.mLeft, c.mTop, mWidth - c.mLeft - c.mRight, mHeight - c.mTop - c.mBottom),
                        mComponentImage.get());
    } else {
        g->SetColor(GetColor(COLOR_OUTLINE));
        g->DrawRect(12, 12, mWidth - 25, mHeight - 25);
        g->SetColor(GetColor(COLOR_BKG));
        g->FillRect(13, 13, mWidth - 26, mHeight - 26);
        g->SetColor(Color(0, 0, 0, 128));
        g->FillRect(mWidth - 12, 24, 12, mHeight - 36);
        g->FillRect(24, mHeight - 12, mWidth - 24, 12);
    }

    int y = b.mTop + c.mTop;
    if (!mDialogHeader.empty()) {
        y += mHeaderFont->GetAscent() - mHeaderFont->GetAscentPadding();
        g->SetFont(mHeaderFont);
        g->SetColor(GetColor(COLOR_HEADER));
        WriteCenteredLine(g, y, mDialogHeader);
        y += mHeaderFont->GetHeight() - mHeaderFont->GetAscent() + mSpaceAfterHeader;
    }

    g->SetFont(mLinesFont);
    g->SetColor(GetColor(COLOR_LINES));
    const Rect linesRect(c.mLeft + b.mLeft + 2, y, mWidth - b.mRight - c.mLeft - b.mLeft - c.mRight - 4, 0);
    y += WriteWordWrapped(g, linesRect, mDialogLines, mLinesFont->GetLineSpacing() + mLineSpacingOffset, mTextAlign);

    if (!mDialogFooter.empty() && mButtonMode != BUTTONS_FOOTER) {
        y += mHeaderFont->GetLineSpacing() + 8;
        g->SetFont(mHeaderFont);
        g->SetColor(GetColor(COLOR_FOOTER));
        WriteCenteredLine(g, y, mDialogFooter);
    }
}

}  // namespace Kit
