// The application's command line, URL opening and product version.
#include "kit/app/command_line.h"
#include "kit/app/kit_app_base.h"
#include "kit/demo/demo_numbers.h"
#include "kit/util/string_util.h"
#include "platform/win32/process/command_line.h"
#include "platform/win32/process/version_info.h"
#include "platform/win32/shell/shell_execute.h"

#include <boost/bind/bind.hpp>

#include <csignal>
#include <cstdlib>
#include <vector>

namespace Kit {

namespace {

// "-recnum" and "-playnum" values; text that is no number counts as 0.
int switch_number(const std::string& value)
{
    int n = 0;
    return StringToInt(value, &n) ? n : 0;
}

}  // namespace

// Only the argument part of the process command line is parsed, and mCmdLineParsed is set even
// when GetCommandLineArguments fails.
void KitAppBase::ParseCommandLine()
{
    std::string arguments;
    if (GetCommandLineArguments(GetCommandLineA(), arguments))
        ParseCmdLineArg(arguments);
    mCmdLineParsed = true;
}

void KitAppBase::ParseCmdLineArg(const std::string& arg)
{
    using namespace boost::placeholders;
    // Each name/value pair reaches HandleCmdLineParam in turn, so a later switch overrides an
    // earlier one: "-play -record" ends up recording.
    SplitCmdLineParams(arg, boost::bind(&KitAppBase::HandleCmdLineParam, this, _1, _2));
}

void KitAppBase::HandleCmdLineParam(const std::string& name, const std::string& value)
{
    if (name == "-play") {
        mPlayingDemo = true;
        mRecordingDemo = false;
    } else if (name == "-record") {
        mRecordingDemo = true;
        mPlayingDemo = false;
    } else if (name == "-recnum") {
        // A missing, non-numeric or non-positive count becomes 5.
        int keep = switch_number(value);
        if (keep < 1)
            keep = 5;
        const std::string prefix = NumberedDemoPrefix();
        const int largest = FindDemoNumber(prefix, keep, true);
        // The new file is numbered one past the largest found: with prefix "demo-" and largest 7
        // it is "demo-8.dmo".
        mDemoFileName = prefix + std::to_string(largest + 1) + ".dmo";
        mRecordingDemo = true;
        mPlayingDemo = false;
    } else if (name == "-playnum") {
        int back = switch_number(value);
        // A missing or non-positive count becomes 1, which is the largest-numbered demo.
        if (back < 1)
            back = 1;
        const std::string prefix = NumberedDemoPrefix();
        const int largest = FindDemoNumber(prefix, 0, false);
        // Numbers start at 1: going back past the first demo names no file ("demo-3.dmo").
        if (largest - (back - 1) < 1) {
            mPlayingDemo = false;
            ShowErrorPopup("Demo file not found: there is no numbered demo " + std::to_string(back) +
                           " back from number " + std::to_string(largest) + " (" + prefix + "<number>.dmo)");
            std::exit(1);
        }
        // With largest 7 and back 3 this names "demo-5.dmo"; with largest 2 and back 3 the check
        // above has already exited.
        mDemoFileName = prefix + std::to_string(largest - (back - 1)) + ".dmo";
        mPlayingDemo = true;
        mRecordingDemo = false;
    } else if (name == "-demofile") {
        // A relative name is placed in the application-data folder, like the numbered demos.
        mDemoFileName = IsAbsoluteFileName(value) ? value : mAppDataFolder + value;
    } else if (name == "-crash") {
        // Reported by the crash handler as an access violation, as a write to address 0 would be.
        std::raise(SIGSEGV);
    } else if (name == "-screensaver") {
        mIsScreenSaver = true;
    } else if (name == "-changedir") {
        // The folder is taken verbatim, with no check that it exists.
        mProgramFolder = value;
    } else if (!HandleAppCmdLineParam(name, value)) {
        ShowErrorPopupWide(L"Invalid command line parameter: " + StringToWString(name));
        std::exit(0);
    }
}

std::string KitAppBase::NumberedDemoPrefix() const
{
    // Numbered demos are looked for where they are written: a relative prefix lies in the
    // application-data folder, not in whatever folder the program was started from.
    return IsAbsoluteFileName(mDemoNumberPrefix) ? mDemoNumberPrefix : mAppDataFolder + mDemoNumberPrefix;
}

// By default there are no extra switches, so every unknown name ends the program.
bool KitAppBase::HandleAppCmdLineParam(const std::string&, const std::string&) { return false; }

bool KitAppBase::OpenUrl(const std::string& url, bool close_after)
{
    // A second request for the URL still being opened is reported as done without launching it
    // again.
    if (mIsOpeningURL && url == mOpeningURL)
        return true;
    mShutdownOnURLOpen = close_after;
    mIsOpeningURL = true;
    mOpeningURL = url;
    mOpeningURLTime = mClock->GetTickCount();
    const HINSTANCE result = ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecuteA reports success with a value above 32. Any other value clears the pending
    // state through UrlOpenFailed.
    if (reinterpret_cast<std::uintptr_t>(result) > 32)
        return true;
    UrlOpenFailed(url);
    return false;
}

void KitAppBase::UrlOpenFailed(const std::string&) { mIsOpeningURL = false; }

void KitAppBase::UrlOpenSucceeded(const std::string&)
{
    mIsOpeningURL = false;
    // Shutdown happens only if the request asked for it with close_after.
    if (mShutdownOnURLOpen)
        Shutdown();
}

std::string KitAppBase::GetProductVersion(const std::string& path)
{
    DWORD handle = 0;
    // A size of 0 or a failed read gives an empty string.
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    if (size == 0)
        return std::string();
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(path.c_str(), handle, size, block.data()))
        return std::string();
    // Two fixed translation blocks are tried in order, and the first ProductVersion found wins.
    for (const char* entry :
         {"\\StringFileInfo\\040904B0\\ProductVersion", "\\StringFileInfo\\040904E4\\ProductVersion"}) {
        void* text = nullptr;
        UINT length = 0;
        if (VerQueryValueA(block.data(), entry, &text, &length) && text)
            return std::string(static_cast<const char*>(text));
    }
    return std::string();
}

}  // namespace Kit
