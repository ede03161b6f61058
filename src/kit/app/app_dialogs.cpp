// The application's dialogs, kept by id, and the system message boxes, bracketed so that the
// loop's clock and the input state survive the time a box is shown.
#include "kit/app/dialog.h"
#include "kit/app/kit_app_base.h"
#include "kit/util/string_util.h"
#include "kit/widgets/widget_manager.h"
#include "platform/message_box.h"
#include "platform/win32/input/cursors.h"
#include "platform/win32/input/input.h"
#include "velto/log/log.h"

#include <ostream>

namespace Kit {

namespace {

// Without a display the box answers with its default button at once; its text goes to the log,
// so a headless run never waits and nothing is lost.
int message_box(HWND owner, const std::string& text, const std::string& caption, UINT type)
{
    // Only the icon bits (mask 0xF0) choose the log: exactly MB_ICONERROR goes to the error log,
    // and any other icon, or none, goes to the message log.
    if (!platform::has_display())
        log_line((type & 0xF0u) == MB_ICONERROR ? velto::error_log : velto::message_log, caption)
            << ": " << text << std::endl;
    return MessageBoxA(owner, text.c_str(), caption.c_str(), type);
}

}  // namespace

// Only allocates the dialog. It is not sized, registered or shown until it is passed to
// AddDialogWithId.
Dialog* KitAppBase::CreateDialogWidget(int id, bool is_modal, const std::wstring& header, const std::wstring& lines,
                                       const std::wstring& footer, int button_mode)
{
    return new Dialog(nullptr, nullptr, id, is_modal, header, lines, footer, button_mode);
}

Dialog* KitAppBase::ShowDialog(int id, bool is_modal, const std::wstring& header, const std::wstring& lines,
                               const std::wstring& footer, int button_mode)
{
    // Any dialog already holding this id is removed from the widget manager and deleted first, so
    // each id maps to at most one dialog.
    CloseDialogById(id);
    Dialog* dialog = CreateDialogWidget(id, is_modal, header, lines, footer, button_mode);
    AddDialogWithId(id, dialog);
    return dialog;
}

void KitAppBase::AddDialogWithId(int id, Dialog* dialog)
{
    CloseDialogById(id);
    // A width of 0 marks an unsized dialog. It gets half the application's width, is centred
    // horizontally, has its top at a fifth of the height, and is as tall as it prefers at that
    // width. For example, an 800x600 application gives width 400, x 200 and y 120.
    if (dialog->mWidth == 0) {
        const int width = mWidth / 2;
        const int height = dialog->GetPreferredHeight(width);
        dialog->Resize((mWidth - width) / 2, mHeight / 5, width, height);
    }
    // The map and the list hold the same pointer. CloseDialog takes it out of both, and
    // DeleteAllDialogs walks the list.
    mDialogMap[id] = dialog;
    mDialogList.push_back(dialog);
    mWidgetManager->AddWidget(dialog);
    // A modal dialog is pushed on the widget manager's modal stack before the ModalOpened hook
    // runs. CloseDialog undoes this in the reverse order.
    if (dialog->mIsModal) {
        mWidgetManager->PushModalDefault(dialog);
        ModalOpened();
    }
}

void KitAppBase::AddDialogObject(Dialog* dialog) { AddDialogWithId(dialog->mId, dialog); }

Dialog* KitAppBase::GetDialogById(int id)
{
    auto it = mDialogMap.find(id);
    return it == mDialogMap.end() ? nullptr : it->second;
}

bool KitAppBase::CloseDialog(int id, bool remove_widget, bool delete_widget)
{
    auto it = mDialogMap.find(id);
    if (it == mDialogMap.end())
        return false;
    Dialog* dialog = it->second;
    // A dialog closed without any button choice reports 0 as its result.
    if (dialog->mResult == Dialog::NO_RESULT)
        dialog->mResult = 0;
    mDialogList.remove(dialog);
    mDialogMap.erase(it);
    // Deleting implies removal, so a dialog is never deleted while the widget manager still holds
    // it.
    if (remove_widget || delete_widget)
        mWidgetManager->RemoveWidget(dialog);
    if (dialog->mIsModal) {
        ModalClosed();
        mWidgetManager->PopModal(dialog);
    }
    if (delete_widget)
        SafeDeleteWidget(dialog);
    return true;
}

// The plain close always both removes and deletes the dialog.
bool KitAppBase::CloseDialogById(int id) { return CloseDialog(id, true, true); }

bool KitAppBase::CloseDialogObject(Dialog* dialog) { return CloseDialogById(dialog->mId); }

int KitAppBase::GetDialogCount() { return static_cast<int>(mDialogMap.size()); }

// Unlike CloseDialog, this neither pops modal entries nor calls ModalClosed. It deletes each
// dialog at once rather than through SafeDeleteWidget.
void KitAppBase::DeleteAllDialogs()
{
    for (Dialog* dialog : mDialogList) {
        mWidgetManager->RemoveWidget(dialog);
        delete dialog;
    }
    mDialogList.clear();
    mDialogMap.clear();
}

void KitAppBase::ModalOpened() {}

void KitAppBase::ModalClosed() {}

void KitAppBase::BeginPopup()
{
    if (!mIsPhysWindowed)
        mPopupActive = true;
    // ShowCursor adjusts the system's display counter, so EndPopup's ShowCursor(FALSE) must follow
    // each call to keep the count balanced.
    ShowCursor(TRUE);
}

void KitAppBase::EndPopup()
{
    if (!mIsPhysWindowed)
        mPopupActive = false;
    // The time spent in the box is not caught up.
    mLastTimeCheck = mClock->TimeGetTime();
    mUpdateFTimeAcc = 0.0;
    // Key and button releases went to the box: nothing may stay held down.
    for (int key = 0; key < 0xFF; ++key)
        mWidgetManager->mKeyDown[key] = false;
    mCtrlDown = false;
    mAltDown = false;
    // Only when the widget manager records buttons as down are they released there, together with
    // the window's mouse capture.
    if (mWidgetManager->mDownButtons) {
        mWidgetManager->ReleaseMouseButtons();
        ReleaseCapture();
    }
    ShowCursor(FALSE);
}

int KitAppBase::ShowMessageBox(const std::string& text, const std::string& caption, UINT type)
{
    // In screen-saver mode nothing is shown: the text is logged and IDOK is returned as if the
    // user had confirmed.
    if (mIsScreenSaver) {
        LogScreenSaverError(text);
        return IDOK;
    }
    BeginPopup();
    const int result = message_box(mHWnd, text, caption, type);
    EndPopup();
    return result;
}

int KitAppBase::ShowMessageBoxWide(const std::wstring& text, const std::wstring& caption, UINT type)
{
    if (mIsScreenSaver) {
        // The wide text and caption are narrowed with WStringToString before they reach the box or
        // the log.
        LogScreenSaverError(WStringToString(text));
        return IDOK;
    }
    BeginPopup();
    const int result = message_box(mHWnd, WStringToString(text), WStringToString(caption), type);
    EndPopup();
    return result;
}

void KitAppBase::ShowErrorPopup(const std::string& text)
{
    if (mIsScreenSaver) {
        LogScreenSaverError(text);
        return;
    }
    BeginPopup();
    // During shutdown no box appears, but the popup bracket still runs. The MB_ICONERROR type
    // sends a headless run's text to the error log.
    if (!mShutdown)
        message_box(mHWnd, text, "FATAL ERROR", MB_ICONERROR);
    EndPopup();
}

void KitAppBase::ShowErrorPopupWide(const std::wstring& text)
{
    const std::string narrow = WStringToString(text);
    if (mIsScreenSaver) {
        LogScreenSaverError(narrow);
        return;
    }
    BeginPopup();
    if (!mShutdown)
        message_box(mHWnd, narrow, "FATAL ERROR", MB_ICONERROR);
    EndPopup();
}

}  // namespace Kit
