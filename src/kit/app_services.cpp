// Operations of the application object that belong to its cursors, dialogs, sound, images,
// registry, command line, demos and developer tools. Each does the least its callers in the shell
// rely on: one cursor per kind, no dialogs, the volume and mute bookkeeping over the silent sound
// objects, no image set, no registry, no switches, no demo file.
#include "kit/bass_music_interface.h"
#include "kit/cursors.h"
#include "kit/kit_app_base.h"
#include "kit/music_interface.h"
#include "kit/sound_manager.h"
#include "platform/message_box.h"
#include "platform/win32/version_info.h"

namespace Kit {

namespace {

std::string narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) {
        auto cp = static_cast<std::uint32_t>(c);
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

}  // namespace

// Cursors.
void KitAppBase::ApplyCursor()
{
    SetCursor(mHidden ? nullptr : CursorForKind(mCursorKind, mHandCursor, mDraggingCursor));
}

void KitAppBase::StartCursorThread() {}

// Texture images and resource managers.
void KitAppBase::DestroyGroupResourceManager() {}
void KitAppBase::RebindAllImages() {}
void KitAppBase::DeleteAllImageExtraData() {}
void KitAppBase::SweepAllImages() {}
void KitAppBase::CreateGroupResourceManager() {}
void KitAppBase::RegisterResourceLoaders() {}

ImagePtr KitAppBase::GetImageByPath(const std::string&)
{
    return ImagePtr();
}

ImagePtr KitAppBase::GetImageByPathChecked(const std::string& path, bool* ok)
{
    if (ok)
        *ok = false;
    return GetImageByPath(path);
}

// Sound and music.
MusicInterface* KitAppBase::CreateMusicInterface(HWND hwnd)
{
    return new BassMusicInterface(hwnd);
}

void KitAppBase::PlaySoundPanned(int sound_id, int pan)
{
    if (!mSoundManager)
        return;
    if (SoundInstance* sound = mSoundManager->GetSoundInstance(sound_id)) {
        sound->SetPan(pan);
        sound->Play(false, true);
    }
}

void KitAppBase::PlaySoundId(int sound_id)
{
    if (!mSoundManager)
        return;
    if (SoundInstance* sound = mSoundManager->GetSoundInstance(sound_id))
        sound->Play(false, true);
}

double KitAppBase::GetMasterVolume()
{
    return mSoundManager ? mSoundManager->GetMasterVolume() : 0.0;
}

double KitAppBase::GetMusicVolume()
{
    return mMusicVolume;
}

double KitAppBase::GetSfxVolume()
{
    return mSfxVolume;
}

bool KitAppBase::IsMuted()
{
    return mMuteCount > 0;
}

void KitAppBase::SetMasterVolume(double volume)
{
    mSfxVolume = volume;
    if (mSoundManager)
        mSoundManager->SetMasterVolume(volume);
}

void KitAppBase::SetMusicVolume(double volume)
{
    mMusicVolume = volume;
    if (mMusicInterface)
        mMusicInterface->SetVolume(mMuteCount > 0 ? 0.0 : volume);
}

void KitAppBase::SetSfxVolume(double volume)
{
    mSfxVolume = volume;
    if (mSoundManager)
        mSoundManager->SetVolume(mMuteCount > 0 ? 0.0 : volume);
}

void KitAppBase::Mute(bool automatic)
{
    ++mMuteCount;
    if (automatic)
        ++mAutoMuteCount;
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

void KitAppBase::Unmute(bool automatic)
{
    if (mMuteCount > 0) {
        --mMuteCount;
        if (automatic)
            --mAutoMuteCount;
    }
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

// Dialogs and message boxes.
Dialog* KitAppBase::CreateDialogWidget(int, bool, const std::wstring&, const std::wstring&, const std::wstring&, int)
{
    return nullptr;
}

Dialog* KitAppBase::ShowDialog(int, bool, const std::wstring&, const std::wstring&, const std::wstring&, int)
{
    return nullptr;
}

Dialog* KitAppBase::GetDialogById(int id)
{
    auto it = mDialogMap.find(id);
    return it == mDialogMap.end() ? nullptr : it->second;
}

void KitAppBase::AddDialogObject(Dialog*) {}
void KitAppBase::AddDialogWithId(int, Dialog*) {}

bool KitAppBase::CloseDialogObject(Dialog*)
{
    return false;
}

bool KitAppBase::CloseDialogById(int)
{
    return false;
}

bool KitAppBase::CloseDialog(int, bool, bool)
{
    return false;
}

int KitAppBase::GetDialogCount()
{
    return static_cast<int>(mDialogMap.size());
}

void KitAppBase::DeleteAllDialogs() {}
void KitAppBase::ModalOpened() {}
void KitAppBase::ModalClosed() {}

void KitAppBase::BeginPopup()
{
    mPopupActive = true;
}

void KitAppBase::EndPopup()
{
    mPopupActive = false;
}

int KitAppBase::ShowMessageBoxWide(const std::wstring& text, const std::wstring& caption, UINT type)
{
    return ShowMessageBox(narrow(text), narrow(caption), type);
}

int KitAppBase::ShowMessageBox(const std::string& text, const std::string& caption, UINT type)
{
    BeginPopup();
    const int result = platform::message_box(mHWnd, text, caption, type);
    EndPopup();
    return result;
}

void KitAppBase::ShowErrorPopupWide(const std::wstring& text)
{
    ShowMessageBoxWide(text, L"Error", MB_OK | MB_ICONERROR);
}

void KitAppBase::ShowErrorPopup(const std::string& text)
{
    ShowMessageBox(text, "Error", MB_OK | MB_ICONERROR);
}

void KitAppBase::LogScreenSaverError(const std::string&) {}

// Registry, command line, URLs, version.
void KitAppBase::WriteToRegistry() {}
void KitAppBase::ReadFromRegistry() {}

void KitAppBase::ParseCommandLine()
{
    mCmdLineParsed = true;
}

void KitAppBase::ParseCmdLineArg(const std::string&) {}
void KitAppBase::HandleCmdLineParam(const std::string&, const std::string&) {}

bool KitAppBase::HandleAppCmdLineParam(const std::string&, const std::string&)
{
    return false;
}

void KitAppBase::UrlOpenFailed(const std::string&)
{
    mIsOpeningURL = false;
}

void KitAppBase::UrlOpenSucceeded(const std::string&)
{
    mIsOpeningURL = false;
    if (mShutdownOnURLOpen)
        Shutdown();
}

bool KitAppBase::OpenUrl(const std::string&, bool)
{
    return false;
}

std::string KitAppBase::GetProductVersion(const std::string&)
{
    return platform::build_product_version();
}

// Demos and developer tools.
void KitAppBase::PlayDemoCommands() {}
void KitAppBase::SaveDemoFile() {}
void KitAppBase::RecordDeferredMessage(const DeferredMessage&) {}
void KitAppBase::DemoKeyChar(wchar_t) {}

bool KitAppBase::DebugKeyDown(int)
{
    return false;
}

std::string KitAppBase::GetProgramInfo()
{
    return std::string();
}

}  // namespace Kit
