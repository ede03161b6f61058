// Demo recording and playback: the bit-packed record stream, the recorders called by the loop,
// the window procedure and the outside-world readers, and the player that feeds the records back
// at the same update counts.
//
// A record is a 4-bit tick delta, a 1-bit short flag, a 1-bit (short) or 5-bit (long) code and
// the code's payload. Consumers outside the player (registry, synchronised bytes, transfers) peek
// at the pending record, read its payload and mark it consumed.
#include "kit/app/kit_app_base.h"
#include "kit/sound/sound_manager.h"
#include "kit/util/random.h"
#include "kit/widgets/widget_manager.h"
#include "platform/win32/input/virtual_keys.h"
#include "platform/win32/windows/messages.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace Kit {

namespace {

// Long command codes.
enum DemoCommand {
    DEMO_MOUSE_ABSOLUTE = 0,
    DEMO_ACTIVATE = 1,
    DEMO_MINIMIZED = 2,
    DEMO_KEY_DOWN = 3,
    DEMO_KEY_UP = 4,
    DEMO_CHAR = 5,
    DEMO_CLOSE = 6,
    DEMO_MOUSE_ENTER = 7,
    DEMO_MOUSE_LEAVE = 8,
    DEMO_UPDATE = 9,
    DEMO_REGISTRY_READ = 11,
    DEMO_REGISTRY_WRITE = 12,
    DEMO_TRANSFER = 14,
    DEMO_SYNC_BYTES = 15,
    DEMO_MOUSE_WHEEL = 18,
    DEMO_DISPLAY_MODE = 20,
    DEMO_HOVER = 21,
    DEMO_WINDOW_LEFT = 22,
    DEMO_STEP_TIME = 23,
    DEMO_FILLER = 31,
};
// Short command codes.
enum DemoShortCommand { DEMO_MOUSE_RELATIVE = 0, DEMO_MOUSE_BUTTON = 1 };

constexpr int max_tick_delta = 15;
// The shortest record (an update, a button) takes 10 bits; the file stores whole bytes, so up to
// 7 zero bits of padding follow the last record and must not be read as one.
constexpr int min_record_bits = 10;
constexpr int max_window_size = 16384;

// The payload of the display mode record, in the order it is written.
void read_display_mode(KitAppBase& app)
{
    Buffer& b = app.mDemoBuffer;
    app.mIsWindowed = b.ReadBool();
    const int refresh = b.ReadByte();
    app.mGameWidth = b.ReadInt32();
    app.mGameHeight = b.ReadInt32();
    const int width = b.ReadInt32();
    const int height = b.ReadInt32();
    app.mGameOffsetX = b.ReadInt32();
    app.mGameOffsetY = b.ReadInt32();
    app.mCentered = b.ReadBool();
    // A damaged demo keeps the sizes and rate it cannot give sensibly (the rate divides).
    if (refresh > 0)
        app.mRefreshRate = refresh;
    if (width > 0 && width <= max_window_size && height > 0 && height <= max_window_size) {
        app.mWidth = width;
        app.mHeight = height;
    }
}

}  // namespace

void KitAppBase::RecordDemoTicks()
{
    while (mUpdateCount - mDemoTick > max_tick_delta) {
        mDemoBuffer.WriteBits(max_tick_delta, 4);
        mDemoBuffer.WriteBits(0, 1);
        mDemoBuffer.WriteBits(DEMO_FILLER, 5);
        mDemoTick += max_tick_delta;
    }
    mDemoBuffer.WriteBits(mUpdateCount - mDemoTick, 4);
    mDemoTick = mUpdateCount;
}

void KitAppBase::RecordDemoCommand(bool is_short, int code)
{
    RecordDemoTicks();
    mDemoBuffer.WriteBits(is_short ? 1 : 0, 1);
    mDemoBuffer.WriteBits(code, is_short ? 1 : 5);
}

bool KitAppBase::PeekDemoCommand()
{
    if (mDemoNeedsHeader) {
        mDemoTick += mDemoBuffer.ReadBits(4, false);
        mDemoShortCommand = mDemoBuffer.ReadBits(1, false) == 1;
        mDemoCommand = mDemoBuffer.ReadBits(mDemoShortCommand ? 1 : 5, false);
        mDemoNeedsHeader = false;
        ++mDemoRecordCount;
    }
    return mUpdateCount == mDemoTick;
}

bool KitAppBase::IsDemoAtEnd() const { return mDemoBuffer.mDataBitSize - mDemoBuffer.mReadBitPos < min_record_bits; }

void KitAppBase::PlayDemoCommands()
{
    if (!IsDemoPlaying())
        return;
    // A command whose header was read is still to be played, even when nothing follows it.
    if (mDemoNeedsHeader && IsDemoAtEnd()) {
        // The recording is over: live input takes over from here.
        mPlayingDemo = false;
        return;
    }
    Buffer& b = mDemoBuffer;
    // A command may put the application into loading mode: what follows it waits until loading ends.
    while (IsDemoPlaying() && !mShutdown && mUpdateCount == mDemoTick && !(mDemoNeedsHeader && IsDemoAtEnd())) {
        if (!PeekDemoCommand())
            break;
        mDemoNeedsHeader = true;
        if (mDemoShortCommand) {
            if (mDemoCommand == DEMO_MOUSE_RELATIVE) {
                mDemoMouseX += b.ReadBits(6, true);
                mDemoMouseY += b.ReadBits(6, true);
                mWidgetManager->MouseMove(mDemoMouseX, mDemoMouseY);
            } else {
                const bool down = b.ReadBits(1, false) != 0;
                const int button = b.ReadBits(3, true);
                if (down)
                    mWidgetManager->MouseDown(mDemoMouseX, mDemoMouseY, button);
                else
                    mWidgetManager->MouseUp(mDemoMouseX, mDemoMouseY, button);
            }
            continue;
        }
        switch (mDemoCommand) {
        case DEMO_MOUSE_ABSOLUTE:
            mDemoMouseX = b.ReadBits(12, false);
            mDemoMouseY = b.ReadBits(12, false);
            mWidgetManager->MouseMove(mDemoMouseX, mDemoMouseY);
            break;
        case DEMO_ACTIVATE:
            mActive = b.ReadBits(1, false) != 0;
            UpdateFocusState();
            if (mActive && !mIsWindowed)
                mWidgetManager->MarkAllDirty();
            if (mIsOpeningURL && !mActive)
                UrlOpenSucceeded(mOpeningURL);
            break;
        case DEMO_MINIMIZED: {
            const bool minimized = b.ReadBool();
            if (!mShutdown && minimized != mMinimized) {
                mMinimized = minimized;
                if (minimized) {
                    Mute(true);
                } else {
                    Unmute(true);
                    mWidgetManager->MarkAllDirty();
                }
            }
            UpdateFocusState();
            break;
        }
        case DEMO_KEY_DOWN: {
            const int key = b.ReadBits(8, false);
            if (key == VK_RETURN && mWidgetManager->mKeyDown[VK_CONTROL] && mWidgetManager->mKeyDown[VK_MENU]) {
                mCentered = !mCentered;
                SwitchScreenMode(mIsWindowed, true, true);
            }
            mWidgetManager->KeyDown(key);
            break;
        }
        case DEMO_KEY_UP:
            mWidgetManager->KeyUp(b.ReadBits(8, false));
            break;
        case DEMO_CHAR: {
            const bool wide = b.ReadBits(1, false) != 0;
            mWidgetManager->KeyChar(static_cast<wchar_t>(b.ReadBits(wide ? 16 : 8, false)));
            break;
        }
        case DEMO_CLOSE:
            Shutdown();
            break;
        case DEMO_MOUSE_ENTER:
            mMouseIn = true;
            ApplyCursor();
            break;
        case DEMO_MOUSE_LEAVE:
            mWidgetManager->MouseExit(mDemoMouseX, mDemoMouseY);
            mMouseIn = false;
            ApplyCursor();
            break;
        case DEMO_MOUSE_WHEEL:
            mWidgetManager->MouseWheel(b.ReadBits(8, true));
            break;
        case DEMO_DISPLAY_MODE:
            read_display_mode(*this);
            break;
        case DEMO_HOVER: {
            const int x = b.ReadBits(12, false);
            const int y = b.ReadBits(12, false);
            mWidgetManager->SendHookMessage(x, y);
            break;
        }
        case DEMO_WINDOW_LEFT:
            mWidgetManager->SendHookSignal();
            break;
        case DEMO_STEP_TIME:
            mStepTime = b.ReadInt32();
            break;
        default:
            // Updates and fillers carry nothing; registry, transfer and synchronised-byte records
            // belong to their consumers, whose payload is never read here.
            break;
        }
    }
}

void KitAppBase::RecordDemoDisplayMode()
{
    if (!IsDemoRecording())
        return;
    RecordDemoCommand(false, DEMO_DISPLAY_MODE);
    mDemoBuffer.WriteBool(mIsWindowed);
    mDemoBuffer.WriteByte(static_cast<std::uint8_t>(mRefreshRate));
    mDemoBuffer.WriteInt32(mGameWidth);
    mDemoBuffer.WriteInt32(mGameHeight);
    mDemoBuffer.WriteInt32(mWidth);
    mDemoBuffer.WriteInt32(mHeight);
    mDemoBuffer.WriteInt32(mGameOffsetX);
    mDemoBuffer.WriteInt32(mGameOffsetY);
    mDemoBuffer.WriteBool(mCentered);
}

void KitAppBase::ReadDemoDisplayMode()
{
    // A recording always starts with the display mode of its first window.
    PeekDemoCommand();
    mDemoNeedsHeader = true;
    read_display_mode(*this);
}

void KitAppBase::RecordDeferredMessage(const DeferredMessage& m)
{
    if (!IsDemoRecording() || mShutdown)
        return;
    Buffer& b = mDemoBuffer;
    const UINT msg = m.mMessage;
    const WPARAM wparam = m.mWParam;
    const bool own_window = m.mHWnd == mHWnd || m.mHWnd == mInvisHWnd;
    switch (msg) {
    case WM_ACTIVATEAPP:
        if (m.mHWnd == mHWnd) {
            RecordDemoCommand(false, DEMO_ACTIVATE);
            b.WriteBits(wparam != 0 ? 1 : 0, 1);
        }
        return;
    case WM_SIZE:
        RecordDemoCommand(false, DEMO_MINIMIZED);
        b.WriteBool(wparam == SIZE_MINIMIZED);
        return;
    case WM_CLOSE:
        if (own_window)
            RecordDemoCommand(false, DEMO_CLOSE);
        return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        RecordDemoCommand(false, DEMO_KEY_DOWN);
        b.WriteBits(static_cast<int>(wparam & 0xFF), 8);
        return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        RecordDemoCommand(false, DEMO_KEY_UP);
        b.WriteBits(static_cast<int>(wparam & 0xFF), 8);
        return;
    case WM_CHAR:
        RecordDemoCommand(false, DEMO_CHAR);
        b.WriteBits(1, 1);
        b.WriteBits(static_cast<int>(wparam & 0xFFFF), 16);
        return;
    case WM_MOUSEWHEEL:
        RecordDemoCommand(false, DEMO_MOUSE_WHEEL);
        b.WriteBits(GET_WHEEL_DELTA_WPARAM(wparam) / WHEEL_DELTA, 8);
        return;
    case WM_MOUSEHOVER:
        if (own_window) {
            int x = GET_X_LPARAM(m.mLParam), y = GET_Y_LPARAM(m.mLParam);
            mWidgetManager->RemapMouse(x, y);
            RecordDemoCommand(false, DEMO_HOVER);
            b.WriteBits(x, 12);
            b.WriteBits(y, 12);
        }
        return;
    case WM_MOUSELEAVE:
        if (own_window)
            RecordDemoCommand(false, DEMO_WINDOW_LEFT);
        return;
    default:
        break;
    }
    if (msg < WM_MOUSEMOVE || msg > WM_MBUTTONDBLCLK)
        return;

    int x = GET_X_LPARAM(m.mLParam), y = GET_Y_LPARAM(m.mLParam);
    mWidgetManager->RemapMouse(x, y);
    const int dx = x - mDemoMouseX, dy = y - mDemoMouseY;
    if (std::abs(dx) < 32 && std::abs(dy) < 32) {
        if (dx != 0 || dy != 0) {
            RecordDemoCommand(true, DEMO_MOUSE_RELATIVE);
            b.WriteBits(dx, 6);
            b.WriteBits(dy, 6);
        }
    } else {
        RecordDemoCommand(false, DEMO_MOUSE_ABSOLUTE);
        b.WriteBits(x, 12);
        b.WriteBits(y, 12);
    }
    struct Button {
        UINT message;
        bool down;
        int button;
    };
    static constexpr Button buttons[] = {
        {WM_LBUTTONDOWN, true, 1},  {WM_LBUTTONUP, false, 1},  {WM_LBUTTONDBLCLK, true, 2},
        {WM_RBUTTONDOWN, true, -1}, {WM_RBUTTONUP, false, -1}, {WM_RBUTTONDBLCLK, true, -2},
        {WM_MBUTTONDOWN, true, 3},  {WM_MBUTTONUP, false, 3},
    };
    for (const Button& button : buttons) {
        if (button.message == msg) {
            RecordDemoCommand(true, DEMO_MOUSE_BUTTON);
            b.WriteBits(button.down ? 1 : 0, 1);
            b.WriteBits(button.button, 3);
        }
    }
    mDemoMouseX = x;
    mDemoMouseY = y;
}

void KitAppBase::SyncDemoBytes(Buffer& bytes)
{
    if (IsDemoRecording()) {
        RecordDemoCommand(false, DEMO_SYNC_BYTES);
        const int count = bytes.ByteSize();
        mDemoBuffer.WriteInt32(count);
        if (count > 0)
            mDemoBuffer.WriteBytes(bytes.Data(), count);
    } else if (IsDemoPlaying() && !mCloseRequested) {
        if (!ExpectDemoRecord(DEMO_SYNC_BYTES, "a synchronised block"))
            return;
        PeekDemoCommand();
        mDemoNeedsHeader = true;
        int count = mDemoBuffer.ReadInt32();
        // A damaged demo cannot make us read more than it holds.
        const int left = (mDemoBuffer.mDataBitSize - mDemoBuffer.mReadBitPos) / 8;
        if (count < 0 || count > left)
            count = std::max(left, 0);
        bytes.Clear();
        std::vector<std::uint8_t> data(static_cast<std::size_t>(count));
        if (count > 0) {
            mDemoBuffer.ReadBytes(data.data(), count);
            bytes.WriteBytes(data.data(), count);
        }
    }
}

std::string KitAppBase::SyncDemoText(const std::string& text)
{
    Buffer packed;
    packed.WriteString(text);
    SyncDemoBytes(packed);
    // A buffer string holds at most 65535 bytes: the recorded run sees what its replay will see.
    return IsDemoPlaying() || IsDemoRecording() ? packed.ReadString() : text;
}

void KitAppBase::RecordDemoValue(const std::string& name, const std::string& text)
{
    if (IsDemoRecording())
        mDemoValues.emplace(name, text);
}

bool KitAppBase::FindDemoValue(const std::string& name, std::string& text) const
{
    if (!IsDemoPlaying())
        return false;
    const auto it = mDemoValues.find(name);
    if (it == mDemoValues.end())
        return false;
    text = it->second;
    return true;
}

void KitAppBase::RecordDemoTransferStatus(int transfer_id, int result_code, const std::string& content)
{
    if (!IsDemoRecording())
        return;
    RecordDemoCommand(false, DEMO_TRANSFER);
    mDemoBuffer.WriteInt32(transfer_id);
    mDemoBuffer.WriteByte(static_cast<std::uint8_t>(result_code));
    mDemoBuffer.WriteString(result_code == 2 ? std::string() : content);
}

bool KitAppBase::PlayDemoTransferStatus(int transfer_id, int& result_code, std::string& content)
{
    if (!IsDemoPlaying() || IsDemoAtEnd() || !PeekDemoCommand())
        return false;
    if (mDemoShortCommand || mDemoCommand != DEMO_TRANSFER)
        return false;
    const int payload = mDemoBuffer.mReadBitPos;
    if (mDemoBuffer.ReadInt32() != transfer_id) {
        // Another transfer's record: it stays pending.
        mDemoBuffer.mReadBitPos = payload;
        return false;
    }
    result_code = mDemoBuffer.ReadByte();
    content = mDemoBuffer.ReadString();
    mDemoNeedsHeader = true;
    return true;
}

void KitAppBase::SetLoadingMode(bool on)
{
    if (mDemoLoadingMode == on)
        return;
    mLastTimeCheck = mClock->TimeGetTime();
    mUpdateFTimeAcc = 0.0;
    mDemoLoadingMode = on;
    if (on) {
        mLoadingStartCount = mUpdateCount;
        SaveRandState();
    } else {
        RestoreRandState();
        // Updates made while loading do not count. The count goes back to where loading began,
        // not to the last record: loading usually begins inside an update, which the replay
        // performs too, and a recording set back before it would replay one update short.
        mUpdateCount = mLoadingStartCount;
    }
}

void KitAppBase::DemoKeyChar(wchar_t c)
{
    const int frame = mFrameTime > 0 ? mFrameTime : 1;
    switch (c) {
    case L'+':
        mUpdateMultiplier *= 1.5;
        break;
    case L'-':
        mUpdateMultiplier /= 1.5;
        break;
    case L'=':
        mUpdateMultiplier = 1.0;
        break;
    case L'0':
        mDemoJumpTarget = mDemoEndTick;
        break;
    case L'4':
    case L'5':
    case L'6':
    case L'7':
    case L'8':
    case L'9': {
        static constexpr int back_ms[] = {120000, 90000, 60000, 30000, 10000, 5000};
        const long long target = static_cast<long long>(mDemoEndTick) - back_ms[c - L'4'] / frame;
        mDemoJumpTarget = static_cast<int>(std::max<long long>(target, std::numeric_limits<int>::min()));
        break;
    }
    case L'J':
    case L'j':
        ShowJumpToTimeDialog();
        break;
    case L'L':
    case L'l':
        ShowMarkerListDialog();
        break;
    case L'M':
    case L'm':
        mDemoRunToEnd = true;
        break;
    case L'N':
    case L'n':
        mDemoJumpTarget = mUpdateCount + 1;
        mDemoSingleStep = true;
        break;
    case L'P':
    case L'p':
        mPaused = !mPaused;
        mUpdateFTimeAcc = 0.0;
        mLastTimeCheck = mClock->TimeGetTime();
        break;
    case L'S':
    case L's':
        ToggleDemoSound();
        break;
    default:
        break;
    }
}

void KitAppBase::ToggleDemoSound()
{
    if (GetMusicVolume() != 0.0) {
        mDemoSavedMusicVolume = GetMusicVolume();
        SetMusicVolume(0.0);
    } else {
        SetMusicVolume(mDemoSavedMusicVolume);
    }
    if (GetSfxVolume() != 0.0) {
        mDemoSavedSfxVolume = GetSfxVolume();
        SetSfxVolume(0.0);
    } else {
        SetSfxVolume(mDemoSavedSfxVolume);
    }
}

}  // namespace Kit
