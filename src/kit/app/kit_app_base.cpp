// The application object: construction, initialisation, the single-instance check, shut-down
// and destruction, and the small operations of the game area.
#include "kit/app/kit_app_base.h"

#include "imagelib/image_lib.h"
#include "kit/app/app_folders.h"
#include "kit/app/cursors.h"
#include "kit/graphics/memory_image.h"
#include "kit/pak/pak_interface.h"
#include "kit/renderer/d3d_interface.h"
#include "kit/resources/image_link_cache.h"
#include "kit/resources/resource_manager.h"
#include "kit/sound/bass_music_interface.h"
#include "kit/sound/dsound_manager.h"
#include "kit/util/random.h"
#include "kit/util/string_util.h"
#include "kit/widgets/widget_manager.h"
#include "platform/folders.h"
#include "platform/saved_files.h"
#include "platform/threads.h"
#include "platform/win32/process/single_instance.h"
#include "platform/win32/shell/clipboard.h"
#include "platform/win32/windows/message_queue.h"
#include "velto/time/cpu_clock.h"

#include <cstdlib>
#include <cstring>
#include <numeric>

namespace Kit {

// Set by the constructor and cleared by the destructor only while it still points at that object,
// so destroying an older object never clears a newer one's registration.
KitAppBase* kit_app_instance = nullptr;
KitAppBase* kit_app_for_crash_handler = nullptr;

namespace {

// Copies each char into one wchar_t without decoding, so multi-byte UTF-8 text does not come out
// as its characters; used for the product name in the message and mutex names.
std::wstring widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Absolute means a leading slash or backslash, or a colon as second character: "/a", "\\a" and
// "C:x" count, "demo.dmo" and "" do not.
bool is_absolute(const std::string& path)
{
    return !path.empty() && (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':'));
}

}  // namespace

// Only the clock, thread id, version, folders, tables and the renderer, widget and resource
// managers come from here; windows, sound, the mutex and the demo come from Init.
KitAppBase::KitAppBase() : mClock(new SystemAppClock)
{
    kit_app_instance = this;
    // What earlier applications of the process found wrong with their files is theirs.
    platform::start_saved_file_record();
    // The JPEG 2000 decoder is optional: when its library is absent those files simply fail to load.
    ImageLib::InitJPEG2000();

    mMainThreadId = GetCurrentThreadId();
    mMutex = nullptr;
    mNotifyGameMessage = 0;
    mOnlyAllowOneCopyToRun = true;

    const std::string exe = platform::module_path();
    mProductVersion = GetProductVersion(exe);
    const std::size_t slash = exe.find_last_of("/\\");
    // For "C:\Games\kit.exe" the folder is "C:\Games"; a path without a separator gives an empty
    // folder, which Init then does not change into.
    mProgramFolder = slash == std::string::npos ? std::string() : exe.substr(0, slash);

    // The program clock times its counter once per process; done here, it delays no frame.
    velto::get_ticks();

    mScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    mScreenHeight = GetSystemMetrics(SM_CYSCREEN);
    mTimeLoaded = mClock->GetTickCount();
    mLastDrawStart = mLastDrawEnd = mClock->TimeGetTime();
    mDemoFileName = std::string("kitapp") + ".dmo";

    // Saturating sum table for two 8-bit values: index 100 gives 100, index 300 gives 255; sums
    // reach at most 510.
    for (int i = 0; i < 512; ++i)
        mAdd8BitMaxTable[i] = static_cast<std::uint8_t>(i < 255 ? i : 255);

    mD3DInterface = new D3DInterface(this);
    mWidgetManager = new WidgetManager(this);
    mResourceManager = new ResourceManager(this);

    mTabletPC = GetSystemMetrics(SM_TABLETPC) != 0;
    kit_app_for_crash_handler = this;
}

// Shutdown is called before any manager is deleted; it returns at once if it already ran.
KitAppBase::~KitAppBase()
{
    ImageLinkCache::Clear();
    for (auto& drawer : mCursorDrawers)
        drawer.reset();

    KitAppBase::Shutdown();

    // Dialogs go before the widget manager, because DeleteAllDialogs removes each one from it.
    DeleteAllDialogs();

    // Clearing the stored object pointer before DestroyWindow keeps the messages of the
    // destruction from finding this object through the window.
    if (mInvisHWnd) {
        SetWindowLongPtrW(mInvisHWnd, GWL_USERDATA, 0);
        DestroyWindow(mInvisHWnd);
        mInvisHWnd = nullptr;
    }
    delete mWidgetManager;
    mWidgetManager = nullptr;
    delete mResourceManager;
    mResourceManager = nullptr;
    DeleteDeveloperOverlay();
    KitAppBase::DestroyGroupResourceManager();
    delete mD3DInterface;
    mD3DInterface = nullptr;
    delete mMusicInterface;
    mMusicInterface = nullptr;
    delete mSoundManager;
    mSoundManager = nullptr;

    if (mHWnd) {
        SetWindowLongPtrW(mHWnd, GWL_USERDATA, 0);
        DestroyWindow(mHWnd);
        mHWnd = nullptr;
    }
    if (mHandCursor)
        DestroyCursor(mHandCursor);
    if (mDraggingCursor)
        DestroyCursor(mDraggingCursor);
    if (kit_app_instance == this)
        kit_app_instance = nullptr;
    if (kit_app_for_crash_handler == this)
        kit_app_for_crash_handler = nullptr;

    // The demo is saved after the teardown, so it holds every record the run made.
    SaveDemoFile();
    if (mMutex)
        CloseHandle(mMutex);
    mMutex = nullptr;
}

void KitAppBase::Init()
{
    mPrimaryThreadId = GetCurrentThreadId();
    // mPrimaryThreadId is recorded even when Init returns at once after an earlier shut-down.
    if (mShutdown)
        return;
    // Pictures the main thread restores while loading are given back at the first painting too,
    // not only at the next sweep.
    RestoredBitsLog::ThisThread();

    CreateGroupResourceManager();
    RegisterResourceLoaders();
    ReadFromRegistry();

    // The application-data folder of this product; a relative demo name is placed in it.
    const std::string common = platform::special_folder(platform::csidl_common_appdata);
    if (!common.empty()) {
        // With common folder "C:\ProgramData", company "Co" and product "Game" this is
        // "C:\ProgramData/Co/Game/", and "kitapp.dmo" becomes "C:\ProgramData/Co/Game/kitapp.dmo".
        mAppDataFolder = common + "/" + mCompanyName + "/" + mProductName + "/";
        SetAppDataFolder(mAppDataFolder);
        if (!is_absolute(mDemoFileName))
            mDemoFileName = mAppDataFolder + mDemoFileName;
    }

    // Recording is the default before parsing, so ParseCommandLine can switch to playback.
    if (!mCmdLineParsed) {
        mRecordingDemo = true;
        mPlayingDemo = false;
        ParseCommandLine();
    }

    if (mIsScreenSaver)
        mOnlyAllowOneCopyToRun = false;

    // Unless the hook keeps the current folder, the program folder becomes it, so the relative
    // "main.pak" below is found there.
    if (!KeepWorkingDirectory(mProgramFolder) && !mProgramFolder.empty()) {
        if (chdir(mProgramFolder.c_str()) != 0) {
            // The data is then looked up from the folder the program was started in.
        }
    }

    if (gPakInterface)
        gPakInterface->AddPakFile("main.pak");

    mNotifyGameMessage = RegisterWindowMessageW((L"Notify" + widen(mProductName)).c_str());
    // A second process gets a handle to the existing mutex, and only GetLastError tells it apart;
    // the mutex stays open until the destructor.
    mMutex = CreateMutexW(nullptr, TRUE, (widen(mProductName) + L"Mutex").c_str());
    if (GetLastError() == ERROR_ALREADY_EXISTS)
        HandleAlreadyRunning();

    // Demos seed with 1 so recording and replay draw the same random sequence; ordinary runs seed
    // from the tick count.
    mRandSeed = (IsDemoRecording() || IsDemoPlaying()) ? 1u : mClock->GetTickCount();
    SeedRand(mRandSeed);
    if (IsDemoPlaying()) {
        std::string message;
        if (!LoadDemoFile(message)) {
            // mPlayingDemo is cleared first, so IsDemoPlaying is false while the error shows; the
            // process then exits with status 1.
            mPlayingDemo = false;
            ShowErrorPopup(message);
            std::exit(1);
        }
    }

    // Both window classes, registered once per process.
    static bool classes_registered = false;
    // The static flag keeps a second Init in the process from registering the classes again.
    if (!classes_registered) {
        WNDCLASSW main{};
        main.style = CS_DBLCLKS;
        main.lpfnWndProc = &KitAppBase::StaticWindowProc;
        main.lpszClassName = L"MainWindow";
        RegisterClassW(&main);
        WNDCLASSW invisible{};
        invisible.lpfnWndProc = &KitAppBase::StaticWindowProc;
        invisible.lpszClassName = L"InvisWindow";
        RegisterClassW(&invisible);
        classes_registered = true;
    }
    mIsUnicode = true;
    // The invisible window exists before the main window and is later handed to the music
    // interface.
    mInvisHWnd = CreateWindowExW(0, L"InvisWindow", mTitle.c_str(), 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtrW(mInvisHWnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));

    mHandCursor = CreateCursorFromMasks(HandCursorMasks());
    mDraggingCursor = CreateCursorFromMasks(DraggingCursorMasks());

    PreMakeWindowHook();
    // The recorded display mode is read before MakeWindow, so the replay opens the window the
    // recording had.
    if (IsDemoPlaying())
        ReadDemoDisplayMode();

    MakeWindow();
    // MakeWindow may shut the program down; sound is then not set up and mInitialized stays false.
    if (mShutdown)
        return;

    if (!mSoundManager)
        mSoundManager = new DSoundManager(mNoSound ? nullptr : mHWnd, mFModMusic);

    SetSfxVolume(mSfxVolume);
    mMusicInterface = CreateMusicInterface(mInvisHWnd);
    SetMusicVolume(mMusicVolume);

    if (mIsScreenSaver) {
        mCursorKind = CURSOR_NONE;
        ApplyCursor();
    }

    InitDoneHook();
    mInitialized = true;
}

void KitAppBase::HandleAlreadyRunning()
{
    // Screen savers clear this flag in Init, so they keep running; otherwise the running copy is
    // sent the registered "Notify" message and this process exits with status 0.
    if (!mOnlyAllowOneCopyToRun)
        return;
    if (mNotifyGameMessage != 0)
        PostMessageW(HWND_BROADCAST, mNotifyGameMessage, 0, 0);
    std::exit(0);
}

void KitAppBase::Shutdown()
{
    // Returning when already shut down lets both an explicit call and the destructor invoke it.
    if (mShutdown)
        return;
    mShutdown = true;
    mExitToTop = true;

    PreShutdown();
    // The sound toggle of the demo keys gives back what it took.
    if (IsDemoPlaying()) {
        // 0.0 stands for no saved volume, so only volumes the demo sound toggle took are given
        // back.
        if (mDemoSavedMusicVolume != 0.0)
            SetMusicVolume(mDemoSavedMusicVolume);
        if (mDemoSavedSfxVolume != 0.0)
            SetSfxVolume(mDemoSavedSfxVolume);
    }

    // The cursor thread reads mShutdown; waiting here in 10 ms steps keeps it from running on
    // while sound and windows go away.
    while (mCursorThreadRunning)
        mClock->Sleep(10);

    if (mMusicInterface)
        mMusicInterface->StopAllMusic();
    if (mHWnd)
        ShowWindow(mHWnd, SW_HIDE);

    // Settings are written back only when they were read, so stored values are not overwritten by
    // defaults.
    if (mReadFromRegistry)
        WriteToRegistry();

    ImageLib::CloseJPEG2000();
}

void KitAppBase::DialogButtonPressed(int dialog_id, int button_id)
{
    // Dialog 5 with button 1000 gives 2005, with button 1001 gives 3005; any other button is
    // dropped.
    if (button_id == 1000)
        ButtonPressed(2000 + dialog_id);
    else if (button_id == 1001)
        ButtonPressed(3000 + dialog_id);
}

void KitAppBase::DialogButtonClicked(int dialog_id, int button_id)
{
    if (button_id == 1000)
        ButtonClicked(2000 + dialog_id);
    else if (button_id == 1001)
        ButtonClicked(3000 + dialog_id);
}

namespace {

// Puts a copy of the bytes into a new movable block under each of the formats.
void put_clipboard_block(const void* data, std::size_t bytes, std::initializer_list<UINT> formats)
{
    // The clipboard takes data as a movable global block; the bytes are copied in while it is
    // locked.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes);
    if (void* p = GlobalLock(block)) {
        std::memcpy(p, data, bytes);
        GlobalUnlock(block);
    }
    for (UINT format : formats)
        SetClipboardData(format, block);
}

}  // namespace

void KitAppBase::CopyToClipboard(const std::string& text)
{
    if (IsDemoPlaying() || !OpenClipboard(mHWnd))
        return;
    EmptyClipboard();
    // Sizes include the terminating zero: "abc" gives 4 bytes, its wide form 8 bytes.
    put_clipboard_block(text.c_str(), text.size() + 1, {CF_TEXT, CF_OEMTEXT, CF_LOCALE});
    const std::wstring wide = StringToWString(text);
    put_clipboard_block(wide.c_str(), (wide.size() + 1) * sizeof(WCHAR), {CF_UNICODETEXT});
    CloseClipboard();
}

std::string KitAppBase::GetClipboardText()
{
    std::string text;
    if (!IsDemoPlaying() && OpenClipboard(mHWnd)) {
        if (HANDLE block = GetClipboardData(CF_TEXT)) {
            if (const auto* p = static_cast<const char*>(GlobalLock(block))) {
                // strnlen bounds the scan by the block size, so text lacking a terminator stops at
                // the block's end.
                text.assign(p, strnlen(p, GlobalSize(block)));
                GlobalUnlock(block);
            }
        }
        CloseClipboard();
    }
    // SyncDemoText makes a replay see the clipboard text the recording saw, not the live one.
    return SyncDemoText(text);
}

// A game size of 0 or less falls back to the window size.
int KitAppBase::GetGameWidth() const { return mGameWidth > 0 ? mGameWidth : mWidth; }

int KitAppBase::GetGameHeight() const { return mGameHeight > 0 ? mGameHeight : mHeight; }

bool KitAppBase::IsWideAspect() const
{
    if (mWidth <= 0 || mHeight <= 0)
        return false;
    // The ratio is reduced by the gcd: 800x600 and 1024x768 give 4:3 and are not wide, 1280x720
    // gives 16:9 and is; a zero size is never wide.
    const int g = std::gcd(mWidth, mHeight);
    return !(mWidth / g == 4 && mHeight / g == 3);
}

}  // namespace Kit
