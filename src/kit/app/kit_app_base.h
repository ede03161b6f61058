#pragma once
// The framework's application object: it owns the windows, the renderer, the widget manager,
// the resource, sound and music managers, drains the message queue, runs the fixed-step or
// variable-step update and draw loop and defers window input until between updates.
// Exactly one exists per process (kit_app_instance).
#include "kit/app/app_clock.h"
#include "kit/app/button_listener.h"
#include "kit/graphics/image.h"
#include "kit/util/buffer.h"
#include "platform/registry/registry.h"
#include "platform/win32/windows/messages.h"
#include "platform/win32/windows/window.h"

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace velto::resources {
class ResourceManager;
}

namespace Kit {

class CursorImageDrawer;
class D3DInterface;
class DemoDialog;
class Dialog;
class Font;
class MemoryImage;
class MusicInterface;
class ResourceManager;
class SoundManager;
class Widget;
class WidgetManager;

// States of the main loop's step machine.
enum UpdateState {
    UPDATESTATE_MESSAGES = 0,
    UPDATESTATE_PROCESS_1 = 1,
    UPDATESTATE_PROCESS_2 = 2,
    UPDATESTATE_FINISHED = 3,
};

// The exit status of a program whose demo replay diverged from the recording.
constexpr int kDemoDivergedExitCode = 3;
// The demo value that marks a recording made with state checks.
constexpr const char* kDemoStateChecksValue = "demo/@state_checks";

// Timer of the main window, started with every window at the frame time.
constexpr std::uintptr_t APP_FRAME_TIMER_ID = 100;

// A window message kept by the window procedure until the loop handles it between updates.
struct DeferredMessage {
    HWND mHWnd;
    UINT mMessage;
    WPARAM mWParam;
    LPARAM mLParam;
};

// A widget waiting for a safe point to be deleted.
struct WidgetSafeDeleteInfo {
    int mUpdateAppDepth;
    Widget* mWidget;
};

class KitAppBase;
extern KitAppBase* kit_app_instance;
// The same object, for the crash handler.
extern KitAppBase* kit_app_for_crash_handler;

// Raised around drawing and deferred deletion (Rand draws from its own generator meanwhile).
// Tick count of the last monitor power-off request the window procedure saw.
DWORD GetLastMonitorPowerOffTick();

class KitAppBase : public ButtonListener, public DialogListener {
public:
    KitAppBase();
    ~KitAppBase() override;
    KitAppBase(const KitAppBase&) = delete;
    KitAppBase& operator=(const KitAppBase&) = delete;

    // Virtual operations, in the order of their slots.
    virtual void DestroyGroupResourceManager();
    virtual bool Process(bool allow_sleep);
    virtual bool ProcessUnfixed(bool allow_sleep);
    virtual void UpdateFrames();
    virtual bool DoUpdateFrames();
    virtual void UpdateFramesF(float fraction);
    virtual void MakeWindow();
    virtual void ApplyCursor();
    virtual void RebindAllImages();
    virtual void DeleteAllImageExtraData();
    virtual void SweepAllImages();
    virtual void CreateGroupResourceManager();
    virtual void RegisterResourceLoaders();
    virtual MusicInterface* CreateMusicInterface(HWND hwnd);
    virtual void InitDoneHook();
    virtual void PreShutdown();
    virtual void ShutdownHook();
    virtual void WriteToRegistry();
    virtual void ReadFromRegistry();
    virtual Dialog* CreateDialogWidget(int id, bool is_modal, const std::wstring& header, const std::wstring& lines,
                                       const std::wstring& footer, int button_mode);
    virtual void PreMakeWindowHook();
    virtual void BeginPopup();
    virtual void EndPopup();
    virtual int ShowMessageBoxWide(const std::wstring& text, const std::wstring& caption, UINT type);
    virtual int ShowMessageBox(const std::string& text, const std::string& caption, UINT type);
    virtual void ShowErrorPopupWide(const std::wstring& text);
    virtual void ShowErrorPopup(const std::string& text);
    virtual void LogScreenSaverError(const std::string& text);
    virtual void SafeDeleteWidget(Widget* widget);
    virtual void UrlOpenFailed(const std::string& url);
    virtual void UrlOpenSucceeded(const std::string& url);
    virtual bool OpenUrl(const std::string& url, bool close_after);
    virtual std::string GetProductVersion(const std::string& path);
    virtual void HideAppWindow();
    virtual std::string GetProgramInfo();
    // Extra fields of the crash report upload, by name; the base adds none.
    virtual void GetCrashReportFields(std::map<std::string, std::string>& fields);
    virtual void UnusedHook(int);
    virtual void Shutdown();
    virtual void ParseCommandLine();
    virtual void ParseCmdLineArg(const std::string& arg);
    virtual void HandleCmdLineParam(const std::string& name, const std::string& value);
    virtual bool HandleAppCmdLineParam(const std::string& name, const std::string& value);
    virtual void BringToFront(WPARAM wparam, LPARAM lparam);
    virtual void HandleAlreadyRunning();
    virtual void Start();
    virtual void Init();
    virtual bool KeepWorkingDirectory(const std::string& program_folder);
    virtual void PlaySoundPanned(int sound_id, int pan);
    virtual void PlaySoundId(int sound_id);
    virtual double GetMasterVolume();
    virtual double GetMusicVolume();
    virtual double GetSfxVolume();
    virtual bool IsMuted();
    virtual void SetMasterVolume(double volume);
    virtual void SetMusicVolume(double volume);
    virtual void SetSfxVolume(double volume);
    virtual void Mute(bool automatic);
    virtual void Unmute(bool automatic);
    virtual ImagePtr GetImageByPath(const std::string& path);
    virtual ImagePtr GetImageByPathChecked(const std::string& path, bool* ok);
    virtual void SwitchScreenMode(bool windowed, bool is_3d, bool force);
    virtual void SetWindowedMode(bool windowed);
    virtual void ReapplyScreenMode();
    virtual Dialog* ShowDialog(int id, bool is_modal, const std::wstring& header, const std::wstring& lines,
                               const std::wstring& footer, int button_mode);
    virtual Dialog* GetDialogById(int id);
    virtual void AddDialogObject(Dialog* dialog);
    virtual void AddDialogWithId(int id, Dialog* dialog);
    virtual bool CloseDialogObject(Dialog* dialog);
    virtual bool CloseDialogById(int id);
    virtual bool CloseDialog(int id, bool remove_widget, bool delete_widget);
    virtual int GetDialogCount();
    virtual void ModalOpened();
    virtual void ModalClosed();
    virtual void GotFocusHook();
    virtual void LostFocusHook();
    virtual bool IsAltKeyUsed(WPARAM c);
    virtual bool DebugKeyDown(int key);
    virtual bool KeyDownHook(int key, bool control_down, bool alt_down);
    virtual void CloseRequestHook();
    virtual void UnusedHookNoArgs();
    virtual std::string UnusedHookString();
    virtual bool UnusedHookBool();
    virtual bool DrawDirtyStuff();
    virtual void Redraw(const RECT* rect);
    virtual void MainLoop();
    virtual bool UpdateAppStep(bool* updated);
    virtual bool UpdateApp();
    virtual bool IsAppWindowEnabled();

    // Button events of the application's dialogs become button ids 2000 + dialog id (button 1000)
    // and 3000 + dialog id (button 1001).
    void DialogButtonPressed(int dialog_id, int button_id) override;
    void DialogButtonClicked(int dialog_id, int button_id) override;

    // Game area.
    int GetGameWidth() const;
    int GetGameHeight() const;
    int* GetScreenOffset() { return &mGameOffsetX; }
    bool IsWideAspect() const;

    // Clipboard text (narrow text is UTF-8); both do nothing while a demo plays.
    void CopyToClipboard(const std::string& text);
    // Reads the whole file (through the archive layer) into the buffer; false when it cannot
    // be opened, the buffer then unchanged.
    static bool LoadFileBytes(const std::string& path, Buffer& buffer);
    std::string GetClipboardText();

    // Loop.
    void UpdateTime();
    // Demo fast-forward (jump target or run to end), in both schedulers: the sound is muted for
    // it, a frame is drawn once a second (or at once after a single step), and the mute is let
    // go when it ends.
    bool IsDemoFastForward() const;
    void BeginFastForwardPass();
    bool FastForwardDrawDue();
    void EndFastForward();
    void ProcessSafeDeleteList();

    // Window.
    bool InitRenderer();
    void TakeDisplayMode();
    bool HandleDeferredMessages(bool only_one);
    void ExecuteDeferredMessage(const DeferredMessage& message);
    // A close of the main or the invisible window, or the end of the session the system asked for:
    // the program shuts down, the log saying why when the system asked.
    void CloseOnRequest();
    // Logs the display's protocol errors that ended nothing (the platform records each kind once).
    void LogDisplayErrors();
    void HandleMouseMessage(const DeferredMessage& message);
    // The frame timer's work: the URL-open watch and the mouse-in test.
    void HandleFrameTimer(HWND hwnd);
    void UpdateFocusState();
    void ResetKeyStates();
    // The procedure of both window classes.
    static LRESULT StaticWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
    LRESULT DefaultProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

    // Demo recording and playback (app_demo.cpp, app_demo_file.cpp).
    bool LoadDemoFile(std::string& message);
    void SaveDemoFile();
    // The filler record, then the file: Control+Alt+D and the crash handler.
    void SaveDemoFileWithFiller();
    void RecordDemoTicks();
    // Ticks, the short flag and the code of a record; the payload follows in the buffer.
    void RecordDemoCommand(bool is_short, int code);
    bool PeekDemoCommand();
    // Replay: no further record remains (only the padding of the last byte).
    bool IsDemoAtEnd() const;
    void PlayDemoCommands();
    void SyncDemoBytes(Buffer& bytes);
    // Demo-aware configuration values: while recording, the text of a value read is kept under its
    // name (the first read stays); during replay the kept text is found again.
    void RecordDemoValue(const std::string& name, const std::string& text);
    bool FindDemoValue(const std::string& name, std::string& text) const;
    // Text from outside (the clipboard) as a played demo recorded it.
    std::string SyncDemoText(const std::string& text);
    // State checks (app_demo_check.cpp). While recording, a synchronised block holding the state
    // digest (the 15-bit generator's state and the label, which names the moment) is written, and
    // the demo is marked as carrying checks. A replay of a marked demo compares its own digest
    // with the recorded one; a replay whose run differs from the recording ends as diverged.
    void SyncDemoState(const std::string& label);
    // Logs where the replay left the recording (the update, the pending record and what was met),
    // stops the replay and shuts the program down with exit code kDemoDivergedExitCode.
    void DemoDiverged(const std::string& what);
    // The pending record as text, "record N (long code C, update T)", or "after record N" when
    // its header is not read yet.
    std::string DescribePendingDemoRecord();
    // The replay of a demo recorded with state checks.
    bool IsDemoChecked() const;
    // After the loop of a replay: the update it ended at, the last record read and whether the
    // demo was played to its end (the demo tests read it from the log).
    void LogDemoReplayEnd();
    // A consumer of records (registry, synchronised bytes) about to take the pending record: in a
    // checked replay, false (and the replay diverged) unless a long record of the code is due.
    bool ExpectDemoRecord(int code, const char* consumer);
    void SetLoadingMode(bool on);
    // The folder and name start of numbered demos ("-recnum", "-playnum").
    std::string NumberedDemoPrefix() const;
    void RecordDeferredMessage(const DeferredMessage& message);
    // The demo keys (WM_CHAR while a demo plays).
    void DemoKeyChar(wchar_t c);
    void ToggleDemoSound();
    int ShowMarkerListDialog();
    int ShowJumpToTimeDialog();
    // Runs the dialog over the main window until it closes; its result.
    int RunDemoDialog(DemoDialog& dialog);
    // What the two dialogs show and do: the markers still ahead, as "name (hh:mm:ss)" with the
    // time left to the end of the demo and their update count; the jump target for a time
    // "[[h:]m:]s" measured back from the end (stored as "DemoJumpTime").
    std::vector<std::pair<std::string, int>> DemoMarkerListItems() const;
    int DemoJumpTargetForTime(const std::string& text) const;
    std::string ReadDemoJumpTime();
    void WriteDemoJumpTime(const std::string& text);
    // The display mode record: written at every display set-up, read back before the main window.
    void RecordDemoDisplayMode();
    void ReadDemoDisplayMode();
    // A transfer's status: recorded when its code changed since the last record; during replay
    // true when the pending record is this transfer's (code and content then replaced).
    void RecordDemoTransferStatus(int transfer_id, int result_code, const std::string& content);
    bool PlayDemoTransferStatus(int transfer_id, int& result_code, std::string& content);
    // Developer tools (app_developer.cpp): the overlay prepared before a draw and drawn after it.
    std::string GetVideoStatsText();
    // What the images (bits, colour tables, derived caches) and the sounds hold in system memory,
    // as "Name: n KB" lines; the compressed copies are the report's packed memory.
    std::string GetSystemMemoryStatsText();
    // Logs the report's text, then GetSystemMemoryStatsText, a line each under "Video Stats".
    void LogVideoStats(const std::string& videoStats);
    // Logs the report and shows it in a box (F8).
    void ShowVideoStats();
    // Returns the file written.
    std::string SaveScreenshot();
    void WriteImageDump();
    void UpdateStatsOverlay();
    void UpdateMouseOverlay(int x, int y);
    void UpdateDemoOverlay();
    // The overlay's font ("Tahoma", 8 points), made on first use.
    Font& EnsureOverlayFont();
    void PrepareDeveloperOverlay();
    void DrawDeveloperOverlay();
    void DeleteDeveloperOverlay();
    // No time is owed to updates from before now.
    void RestartUpdateTimer();
    // Removes every registered dialog from the widget manager and deletes it.
    void DeleteAllDialogs();
    // Starts the cursor thread (Start).
    void StartCursorThread();

    // Cursors.
    void SetCursorKind(int kind);
    int GetCursorKind() const;
    void SetForceCustomCursor(bool custom);
    // Kinds 0 to 12: the image drawn for the kind (null: none); other kinds are ignored.
    void SetCursorImage(int kind, Image* image);
    // Body of the cursor thread: keeps the drawn cursor's position up to date until shut-down.
    void CursorThreadProc();

    // Texture images: the memory images whose pixels live in renderer textures.
    void AddTextureImage(MemoryImage* image);
    void ReleaseTextureImage(MemoryImage* image);
    void RemoveImage(MemoryImage* image);

    // Registry values under "SOFTWARE" + the registry key; a value name may begin with sub-keys.
    bool WriteRegistryValue(const std::string& value_name, int type, const BYTE* data, int length);
    bool RegistryWriteString(const std::string& value_name, const std::string& text);
    // `length` gives the buffer size and receives the size read.
    bool ReadRegistryValue(const std::string& value_name, int* type, BYTE* data, int* length, HKEY root);
    // A registry read answered from the demo (the payload bounded by the caller's buffer).
    bool ReplayRegistryRead(int* type, BYTE* data, int* length);

    // Fields, in declaration order.
    std::uint32_t mRandSeed = 0;
    std::string mCompanyName;
    std::string mProductName = "Product";
    std::wstring mTitle = L"KitApp";
    std::string mRegKey;
    std::string mProgramFolder;
    std::string mAppDataFolder;  // ends with "/", empty when unknown
    int mPreferredX = -1, mPreferredY = -1;
    int mWidth = 640, mHeight = 480;
    int mCenteredWidth = 0, mCenteredHeight = 0;
    bool mCentered = false;
    int mScreenWidth = 0, mScreenHeight = 0;
    int mColorDepth = 32;
    double mMusicVolume = 0.85, mSfxVolume = 0.85;
    bool mCmdLineParsed = false;
    bool mDrawing = false;
    HANDLE mMutex = nullptr;
    bool mOnlyAllowOneCopyToRun = true;
    UINT mNotifyGameMessage = 0;
    std::uint8_t mAdd8BitMaxTable[512];
    WidgetManager* mWidgetManager = nullptr;
    std::map<int, Dialog*> mDialogMap;
    std::list<Dialog*> mDialogList;
    DWORD mPrimaryThreadId = 0;
    bool mHidden = false;
    std::atomic<bool> mShutdown{false};  // read by the cursor thread
    int mExitCode = 0;                   // the process's status: not 0 when an error ended the program
    bool mExitToTop = false;
    bool mIsWindowed = true;
    bool mIsPhysWindowed = true;
    bool mFullScreenLock = false, mWindowedLock = false;
    bool mInitialized = false;
    DWORD mTimeLoaded = 0;
    HWND mHWnd = nullptr;
    HWND mInvisHWnd = nullptr;
    bool mIsScreenSaver = false;
    bool mAllowMonitorPowersave = true;
    std::list<DeferredMessage> mDeferredMessages;
    bool mPopupActive = false;
    bool mTabletPC = false;
    D3DInterface* mD3DInterface = nullptr;
    MusicInterface* mMusicInterface = nullptr;
    bool mNoSound = false;    // no sound devices: a silent sound manager and music interface
    bool mFModMusic = false;  // music through the FMOD back end instead of BASS
    bool mReadFromRegistry = false;
    std::string mProductVersion;
    boost::shared_ptr<CursorImageDrawer> mCursorDrawers[13];
    bool mIsOpeningURL = false;
    bool mShutdownOnURLOpen = false;
    std::string mOpeningURL;
    DWORD mOpeningURLTime = 0;
    DWORD mLastTimerTime = 0;
    DWORD mLastBigDelayTime = 0;
    int mMuteCount = 0, mAutoMuteCount = 0;
    bool mMuteOnLostFocus = true;
    std::set<MemoryImage*> mMemoryImageSet;
    bool mPurgeBits = true;  // images loaded as resources keep only their compressed pixels

    // Frame timing.
    int mFrameTime = 10;
    bool mIsVariableStep = true;
    bool mAllowSleep = true;
    int mRefreshRate = 100;
    bool mVSyncUpdates = false;
    double mUpdateMultiplier = 1.0;
    bool mPaused = false;
    int mUpdateCount = 0;
    int mUpdateAppState = UPDATESTATE_MESSAGES;
    int mUpdateAppDepth = 0;
    int mNonDrawCount = 0;
    bool mHasPendingDraw = false;
    bool mLastDrawWasEmpty = true;
    double mUpdateFTimeAcc = 0.0;
    DWORD mLastTimeCheck = 0;
    int mStepTime = 0;
    int mStepMode = 0;
    bool mForceDraw = false;
    DWORD mLastDrawStart = 0;
    DWORD mLastDrawEnd = 0;
    bool mFastForwardMuted = false;

    int mCursorKind = 0;
    SoundManager* mSoundManager = nullptr;
    HCURSOR mHandCursor = nullptr;
    HCURSOR mDraggingCursor = nullptr;
    std::list<WidgetSafeDeleteInfo> mSafeDeleteList;
    bool mMouseIn = false;
    bool mRunning = false;
    bool mActive = true;
    bool mMinimized = false;
    bool mPhysMinimized = false;
    bool mIsDisabled = false;
    bool mHasFocus = true;

    // Statistics.
    int mSleepCount = 0;
    int mDrawCount = 0;
    int mDrawsSinceFlush = 0;  // frames drawn since the renderer last flushed
    int mUpdateCountWithWork = 0;
    int mDrawAttempts = 0;
    int mPresentedFrames = 0;
    int mDrawTime = 0;
    int mScreenBltTime = 0;
    int mDrawStatsCalls = 0;

    std::atomic<bool> mCursorThreadRunning{false};
    bool mSysCursor = true;
    bool mCustomCursorsEnabled = false;
    bool mIsWideWindow = false;
    bool mIsUnicode = false;
    bool mCloseRequested = false;

    // Demo state read by the loop and the window procedure.
    bool mRecordingDemo = false;
    // Read by the cursor thread too.
    std::atomic<bool> mPlayingDemo{false};
    std::atomic<bool> mDemoLoadingMode{false};
    int mLoadingStartCount = 0;  // the update count when loading mode began
    std::string mDemoFileName;
    int mDemoJumpTarget = 0;
    bool mDemoRunToEnd = false;
    bool mDemoSingleStep = false;
    int mDemoTick = 0;
    std::atomic<int> mDemoMouseX{0}, mDemoMouseY{0};  // the replayed mouse position (cursor thread)
    std::string mDemoNumberPrefix;                    // of numbered demo files ("-recnum", "-playnum")
    Buffer mDemoBuffer;
    bool mDemoNeedsHeader = true;  // replay: the next record's header is still unread
    bool mDemoShortCommand = false;
    int mDemoCommand = 0;
    int mDemoEndTick = 0;
    std::vector<std::pair<std::string, int>> mDemoMarkers;
    std::map<std::string, std::vector<std::uint8_t>> mDemoBlocks;
    std::map<std::string, std::string> mDemoValues;  // demo-aware configuration values
    double mDemoSavedMusicVolume = 0.0, mDemoSavedSfxVolume = 0.0;
    int mDemoRecordCount = 0;           // replay: the records whose header was read, fillers included
    bool mDemoDiverged = false;         // the replay left the recording (DemoDiverged)
    DemoDialog* mDemoDialog = nullptr;  // open while ShowMarkerListDialog or ShowJumpToTimeDialog runs

    // Registry settings besides those of other fields.
    bool mWaitForVSync = false;
    bool mLastShutdownWasGraceful = true;  // "InProgress" was 0 at start-up

    bool mDebugKeysEnabled = false;
    // Developer overlay and drawing aids.
    bool mShowOverlay = false;
    int mOverlayPage = 0;  // 0 statistics, 1 mouse position
    bool mDebugDrawing = false;
    boost::shared_ptr<Font> mOverlayFont;
    int mPeakTriangles = 0, mPeakRenderStates = 0, mPeakVP8Time = 0, mPeakDrawPrimitives = 0;
    bool mStretchToWindow = true;  // the logical screen fills the window, whatever its aspect
    bool mEnableMaximizeButton = false;
    bool mCtrlDown = false, mAltDown = false;
    ResourceManager* mResourceManager = nullptr;
    velto::resources::ResourceManager* mGroupResourceManager = nullptr;
    DWORD mMainThreadId = 0;
    int mGameWidth = 0, mGameHeight = 0;
    int mGameOffsetX = 0, mGameOffsetY = 0;

    // The clock and sleep of the loop (tests replace it).
    boost::shared_ptr<AppClock> mClock;

    // True while a demo plays outside loading mode.
    bool IsDemoPlaying() const { return mPlayingDemo && !mDemoLoadingMode; }
    bool IsDemoRecording() const { return mRecordingDemo && !mDemoLoadingMode; }
};

}  // namespace Kit
