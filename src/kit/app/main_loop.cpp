// The main loop: message draining, the fixed-step and variable-step schedulers, updates, drawing
// and presenting, and the deferred deletion of widgets.
#include "kit/app/kit_app_base.h"
#include "kit/renderer/d3d_interface.h"
#include "kit/sound/music_interface.h"
#include "kit/sound/sound_manager.h"
#include "kit/util/random.h"
#include "kit/video/video_decode_time.h"
#include "kit/widgets/widget.h"
#include "kit/widgets/widget_manager.h"
#include "platform/debug_output.h"
#include "platform/win32/input/input.h"
#include "platform/win32/input/virtual_keys.h"
#include "platform/win32/windows/message_queue.h"
#include "velto/time/profile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Kit {

namespace {

// Tick of the last draw during a demo fast-forward.
bool g_fast_forward_tick_taken = false;
// Set once, by the first fast-forward pass, because g_fast_forward_tick_taken is never cleared in
// this file; after that only FastForwardDrawDue moves it forward.
DWORD g_fast_forward_draw_tick = 0;

// Formats one value into a 128-byte line, which snprintf truncates if it is longer, and sends it
// to the debugger output.
void debug_line(const char* format, auto value)
{
    char line[128];
    std::snprintf(line, sizeof line, format, value);
    OutputDebugStringA(line);
}

// Raises the draw nesting level for the scope.
struct DrawNesting {
    // The constructor turns RandSwitch off and the destructor turns it back on, so every exit from
    // the scope restores it, including early returns.
    DrawNesting() { RandSwitch(false); }
    ~DrawNesting() { RandSwitch(true); }
    DrawNesting(const DrawNesting&) = delete;
    DrawNesting& operator=(const DrawNesting&) = delete;
};

}  // namespace

// After shutdown the loop is not entered again. mLastTimerTime starts at the loop's start time, so
// HandleFrameTimer's first gap is measured from here.
void KitAppBase::Start()
{
    if (mShutdown)
        return;

    if (!mCursorThreadRunning)
        StartCursorThread();

    ShowWindow(mHWnd, SW_SHOW);
    SetFocus(mHWnd);

    const DWORD start = mClock->TimeGetTime();
    mRunning = true;
    mLastTimerTime = start;

    MainLoop();
    // Runs at the outermost update depth, so every widget still queued for deletion is freed
    // before the hooks and the registry write.
    ProcessSafeDeleteList();
    mRunning = false;
    LogDisplayErrors();

    const DWORD elapsed = mClock->TimeGetTime() - start;
    debug_line("Seconds       = %g\r\n", elapsed / 1000.0);
    debug_line("Sleep Count   = %d\r\n", mSleepCount);
    debug_line("Update Count  = %d\r\n", mUpdateCount);
    debug_line("Draw Count    = %d\r\n", mDrawCount);
    debug_line("Draw Time     = %d\r\n", mDrawTime);
    debug_line("Screen Blt    = %d\r\n", mScreenBltTime);
    // Average frame rate over draw plus present time; for example, 600 draws in 8000 + 2000 ms
    // gives 600 * 1000 / 10000 = 60.
    if (mDrawTime + mScreenBltTime > 0)
        debug_line("Avg FPS       = %d\r\n", mDrawCount * 1000 / (mDrawTime + mScreenBltTime));

    ShutdownHook();
    WriteToRegistry();
    LogDemoReplayEnd();
}

void KitAppBase::MainLoop()
{
    while (!mShutdown) {
        // A set mExitToTop makes UpdateAppStep return false, which unwinds any nested UpdateApp
        // calls. At the top level it is cleared and looping goes on.
        if (mExitToTop)
            mExitToTop = false;
        UpdateApp();
    }
}

// Repeats steps until one reports that an update ran, or until a step refuses because mExitToTop
// is set.
bool KitAppBase::UpdateApp()
{
    bool updated = false;
    do {
        if (!UpdateAppStep(&updated))
            return false;
    } while (!updated);
    return true;
}

bool KitAppBase::UpdateAppStep(bool* updated)
{
    velto::ProfileScope scope("KitAppBase::UpdateAppStep");
    if (updated)
        *updated = false;
    if (mExitToTop)
        return false;

    // A finished cycle starts over at message draining. The depth counter tags widgets passed to
    // SafeDeleteWidget so that nested loops free only their own.
    if (mUpdateAppState == UPDATESTATE_FINISHED)
        mUpdateAppState = UPDATESTATE_MESSAGES;
    ++mUpdateAppDepth;

    if (mUpdateAppState == UPDATESTATE_MESSAGES) {
        velto::ProfileScope messages("KitAppBase::UpdateAppStep.UPDATESTATE_MESSAGES");
        MSG msg;
        // Draining stops as soon as a dispatched message starts shutdown; the remaining messages
        // stay queued.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (mShutdown)
                break;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        LogDisplayErrors();
        PlayDemoCommands();
        // With only_one false, HandleDeferredMessages empties the queue and returns false, so the
        // state moves on to PROCESS_1.
        if (!HandleDeferredMessages(false))
            mUpdateAppState = UPDATESTATE_PROCESS_1;
    } else {
        // Mode 0 runs the normal scheduler. Mode 1 does one update, a fractional update and a
        // draw, then switches to mode 2. Mode 2 sleeps one frame time, draws and returns to
        // message draining.
        switch (mStepMode) {
        case 0: {
            velto::ProfileScope process("KitAppBase::UpdateAppStep.Process");
            const int before = mUpdateCount;
            Process(mAllowSleep);
            if (updated)
                *updated = mUpdateCount != before;
            break;
        }
        case 2: {
            velto::ProfileScope sleep("KitAppBase::UpdateAppStep.Sleep");
            mClock->Sleep(static_cast<DWORD>(mFrameTime));
            mUpdateAppState = UPDATESTATE_FINISHED;
            DrawDirtyStuff();
            break;
        }
        case 1: {
            velto::ProfileScope step("KitAppBase::UpdateAppStep.DoUpdateFrames");
            mStepMode = 2;
            DoUpdateFrames();
            UpdateFramesF(1.0f);
            DrawDirtyStuff();
            break;
        }
        default:
            break;
        }
    }

    --mUpdateAppDepth;
    return true;
}

bool KitAppBase::Process(bool allow_sleep)
{
    velto::ProfileScope scope("KitAppBase::Process");
    if (mIsVariableStep)
        return ProcessUnfixed(allow_sleep);

    // Milliseconds of accumulated time that one update consumes.
    const double frame = mFrameTime / mUpdateMultiplier;
    mStepTime = mFrameTime;

    if (IsDemoPlaying()) {
        // The replay may run out during the fast-forward: live play then goes on at normal speed.
        while (IsDemoPlaying() && (mUpdateCount < mDemoJumpTarget || mDemoRunToEnd)) {
            BeginFastForwardPass();
            mLastTimeCheck = mClock->TimeGetTime();
            mUpdateFTimeAcc = 0.0;
            const int before = mUpdateCount;
            PlayDemoCommands();
            if (DoUpdateFrames()) {
                ProcessSafeDeleteList();
                UpdateFramesF(1.0f);
                ProcessSafeDeleteList();
            }
            // DoUpdateFrames refused because the replay has not reached the next recorded update
            // yet.
            if (mUpdateCount == before)
                return true;
            if (!FastForwardDrawDue())
                continue;
            DrawDirtyStuff();
            return true;
        }
    }
    EndFastForward();

    // The negated test also stops when mUpdateMultiplier is NaN.
    if (mPaused || !(mUpdateMultiplier > 0.0)) {
        mUpdateAppState = UPDATESTATE_FINISHED;
        ProcessSafeDeleteList();
        return true;
    }

    UpdateTime();

    if (mUpdateAppState == UPDATESTATE_PROCESS_1) {
        velto::ProfileScope state("KitAppBase::Process.UPDATESTATE_PROCESS_1");
        ++mNonDrawCount;
        // Updates only when a full frame is owed, and at most ceil(10 * mUpdateMultiplier) - 1
        // times without a draw. At multiplier 1, the counter passes at 1 through 9 and fails at
        // 10, which forces a draw.
        if (mNonDrawCount < static_cast<int>(std::ceil(10.0 * mUpdateMultiplier)) && mUpdateFTimeAcc >= frame) {
            // A refused replay update leaves the state at PROCESS_1, so it is tried again on the
            // next step.
            if (DoUpdateFrames())
                mUpdateAppState = UPDATESTATE_PROCESS_2;
            mHasPendingDraw = true;
            ProcessSafeDeleteList();
            return true;
        }
    } else if (mUpdateAppState == UPDATESTATE_PROCESS_2) {
        velto::ProfileScope state("KitAppBase::Process.UPDATESTATE_PROCESS_2");
        mUpdateAppState = UPDATESTATE_FINISHED;
        ProcessSafeDeleteList();
        UpdateFramesF(1.0f);
        ProcessSafeDeleteList();
        // The frame's time is paid here, after the fractional update, not when the update ran.
        mUpdateFTimeAcc -= frame;
        ProcessSafeDeleteList();
        return true;
    }

    mUpdateAppState = UPDATESTATE_FINISHED;
    mNonDrawCount = 0;
    if (mHasPendingDraw) {
        DrawDirtyStuff();
    } else {
        // Remaining time is truncated; with frame 10 and 3.6 ms accumulated, the sleep is 6 ms.
        // Without permission to sleep the call returns false, with the state already finished.
        const int wait = static_cast<int>(frame - mUpdateFTimeAcc);
        if (wait > 0) {
            if (!allow_sleep)
                return false;
            velto::ProfileScope sleep("KitAppBase::Process.Sleep");
            ++mSleepCount;
            mClock->Sleep(static_cast<DWORD>(wait));
        }
    }
    ProcessSafeDeleteList();
    return true;
}

bool KitAppBase::IsDemoFastForward() const
{
    // Same condition that keeps Process's fast-forward loop running.
    return IsDemoPlaying() && (mUpdateCount < mDemoJumpTarget || mDemoRunToEnd);
}

void KitAppBase::BeginFastForwardPass()
{
    // Sound is muted once per fast-forward, and not while single-stepping. mFastForwardMuted lets
    // EndFastForward unmute only what was muted here.
    if (!mFastForwardMuted && !mDemoSingleStep) {
        mFastForwardMuted = true;
        Mute(true);
    }
    if (!g_fast_forward_tick_taken) {
        g_fast_forward_draw_tick = mClock->GetTickCount();
        g_fast_forward_tick_taken = true;
    }
}

bool KitAppBase::FastForwardDrawDue()
{
    // Unsigned tick subtraction stays correct across wraparound. A pending single step forces a
    // draw and is used up by it.
    if (mClock->GetTickCount() - g_fast_forward_draw_tick < 1000 && !mDemoSingleStep)
        return false;
    mDemoSingleStep = false;
    g_fast_forward_draw_tick = mClock->GetTickCount();
    return true;
}

void KitAppBase::EndFastForward()
{
    if (!mFastForwardMuted)
        return;
    mFastForwardMuted = false;
    // Sounds started while muted are stopped before sound comes back.
    if (mSoundManager)
        mSoundManager->StopAllSounds();
    Unmute(true);
}

bool KitAppBase::ProcessUnfixed(bool allow_sleep)
{
    velto::ProfileScope scope("KitAppBase::ProcessUnfixed");
    UpdateTime();
    mUpdateAppState = UPDATESTATE_FINISHED;

    // A demo fast-forward updates at once, by the recorded step times, and draws once a second;
    // no real time is owed for it afterwards.
    const bool fast = IsDemoFastForward();
    if (fast) {
        BeginFastForwardPass();
        mLastTimeCheck = mClock->TimeGetTime();
        mUpdateFTimeAcc = 0.0;
    } else if (mFastForwardMuted) {
        EndFastForward();
        // Live timing restarts from now once a fast-forward ends.
        RestartUpdateTimer();
    }

    // At 60 Hz this is 16.67 ms, the smallest live step.
    const double minimum = 1000.0 / mRefreshRate;
    // Until a refresh's worth of time has built up, the loop sleeps 1 ms per call. A fast-forward,
    // or a caller that forbids sleeping, goes on at once.
    if (allow_sleep && !fast && minimum > mUpdateFTimeAcc) {
        velto::ProfileScope sleep("KitAppBase::ProcessUnfixed.Sleep");
        mClock->Sleep(1);
        return true;
    }

    if (mDemoLoadingMode) {
        // Loading takes another number of updates on every machine and is neither recorded nor
        // replayed, but the update in which it ends goes on past its end, with screens that stay:
        // a fixed step, one refresh, makes that update alike in a recording and its replays.
        mStepTime = static_cast<int>(minimum);
    } else if (!IsDemoPlaying()) {
        // A live step takes all accumulated time, truncated; 17.4 ms gives a step of 17 and
        // carries 0.4. During a replay, mStepTime is left as it stands.
        mStepTime = static_cast<int>(mUpdateFTimeAcc);
    }
    if (IsDemoRecording()) {
        // Command 23 is followed by the step time, so a replay can reproduce the step.
        RecordDemoCommand(false, 23);
        mDemoBuffer.WriteInt32(mStepTime);
    }
    mUpdateFTimeAcc -= mStepTime;

    // Holding Shift during a replay skips drawing, and a fast-forward draws at most once a second.
    if (!mPaused && mStepTime > 0 && DoUpdateFrames() && !mShutdown &&
        !(IsDemoPlaying() && (GetAsyncKeyState(VK_SHIFT) & 0x8000)) && (!fast || FastForwardDrawDue()))
        DrawDirtyStuff();

    ProcessSafeDeleteList();
    return true;
}

void KitAppBase::UpdateTime()
{
    const DWORD now = mClock->TimeGetTime();
    // The first call only sets the baseline. The DWORD cast keeps the delta right across
    // wraparound, and the cap means a stall owes at most one second; for example, 40 ms at
    // multiplier 1.5 adds 60.
    if (mLastTimeCheck != 0) {
        const double delta = static_cast<DWORD>(now - mLastTimeCheck) * mUpdateMultiplier;
        mUpdateFTimeAcc = std::min(mUpdateFTimeAcc + delta, 1000.0);
    }
    mLastTimeCheck = now;
}

bool KitAppBase::DoUpdateFrames()
{
    // A replay may not run past the update count the recording has reached so far. When recording,
    // command 9 marks each update.
    if (IsDemoPlaying() && mUpdateCount == mDemoTick)
        return false;
    if (IsDemoRecording())
        RecordDemoCommand(false, 9);
    UpdateFrames();
    return true;
}

void KitAppBase::UpdateFrames()
{
    velto::ProfileScope scope("UpdateFrames()");
    // Counted even when minimized, when the widgets are not updated; mUpdateCountWithWork counts
    // only the updates for which UpdateFrame reported work.
    ++mUpdateCount;
    if (!mMinimized && mWidgetManager->UpdateFrame())
        ++mUpdateCountWithWork;
    if (mMusicInterface)
        mMusicInterface->Update();
    if (mSoundManager)
        mSoundManager->Update();
}

void KitAppBase::UpdateFramesF(float fraction)
{
    if (mVSyncUpdates && !mMinimized)
        mWidgetManager->UpdateFrameF(fraction);
}

bool KitAppBase::DrawDirtyStuff()
{
    velto::ProfileScope scope("KitAppBase::DrawDirtyStuff");
    DrawNesting nesting;
    PrepareDeveloperOverlay();

    const DWORD now = mClock->TimeGetTime();
    mDrawing = true;
    ++mDrawStatsCalls;
    if (mD3DInterface) {
        // Stats are cleared before each DrawScreen so that the peaks below see this frame alone.
        mD3DInterface->GetFrameStats() = FrameStats();
        // The overlay shows peaks over windows of 100 frames.
        if (mDrawStatsCalls % 101 == 0)
            mPeakTriangles = mPeakRenderStates = mPeakVP8Time = mPeakDrawPrimitives = 0;
    }
    ++mDrawAttempts;
    const bool drawn = mWidgetManager->DrawScreen();
    if (mD3DInterface) {
        const FrameStats& stats = mD3DInterface->GetFrameStats();
        mPeakTriangles = std::max(mPeakTriangles, stats.mTriangles);
        mPeakRenderStates = std::max(mPeakRenderStates, stats.mRenderStates);
        mPeakDrawPrimitives = std::max(mPeakDrawPrimitives, stats.mDrawPrimitives);
    }
    // Decoding done by the video images since the last frame, whether in updates or drawing.
    mPeakVP8Time = std::max(mPeakVP8Time, video_decode_time.exchange(0));
    mDrawing = false;

    // A frame is presented if the widgets drew, if 1000 ms have passed since the last present
    // began, or if a draw was forced. It is also skipped when the clock reads earlier than the end
    // of the last present.
    const bool due = drawn || static_cast<DWORD>(now - mLastDrawStart) >= 1000 || mForceDraw;
    if (!due || static_cast<std::int32_t>(now - mLastDrawEnd) < 0) {
        // Clearing the pending draw keeps Process from retrying until another update sets it.
        mLastDrawWasEmpty = true;
        mHasPendingDraw = false;
        return false;
    }

    ++mDrawCount;
    ++mDrawsSinceFlush;
    mLastDrawWasEmpty = false;
    // Counts drawing time only; the present below is timed separately as mScreenBltTime.
    mDrawTime += static_cast<int>(mClock->TimeGetTime() - now);
    DrawDeveloperOverlay();

    const DWORD t1 = mClock->TimeGetTime();
    mLastDrawStart = t1;
    Redraw(nullptr);
    // Time spent presenting is added to the accumulator.
    UpdateTime();
    const DWORD t2 = mClock->TimeGetTime();
    mScreenBltTime = static_cast<int>(t2 - t1);
    mLastDrawEnd = t2;
    mHasPendingDraw = false;
    mForceDraw = false;
    return true;
}

void KitAppBase::Redraw(const RECT* rect)
{
    velto::ProfileScope scope("KitAppBase::Redraw");
    // Does nothing while DrawScreen is running or after shutdown has begun.
    if (mDrawing || mShutdown)
        return;
    if (mD3DInterface && mD3DInterface->Present(rect))
        ++mPresentedFrames;
}

void KitAppBase::SafeDeleteWidget(Widget* widget)
{
    // The entry records the current update depth, which decides which ProcessSafeDeleteList call
    // frees it.
    mSafeDeleteList.push_back(WidgetSafeDeleteInfo{mUpdateAppDepth, widget});
}

void KitAppBase::ProcessSafeDeleteList()
{
    velto::ProfileScope scope("KitAppBase::ProcessSafeDeleteList");
    DrawNesting nesting;
    for (auto it = mSafeDeleteList.begin(); it != mSafeDeleteList.end();) {
        // Frees entries made at this depth or deeper. A widget queued at depth 1 survives a call
        // at depth 2 and is freed once control is back at depth 1. The entry leaves the list
        // before the widget's destructor runs.
        if (it->mUpdateAppDepth >= mUpdateAppDepth) {
            Widget* widget = it->mWidget;
            it = mSafeDeleteList.erase(it);
            delete widget;
        } else {
            ++it;
        }
    }
}

}  // namespace Kit
