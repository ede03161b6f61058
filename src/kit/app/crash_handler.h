#pragma once
// The framework's crash handler. A fatal signal writes "crash.txt" (exception, module and
// logical address, call stack, registers, system, the program's information) in the current
// folder, else the fallback folder, else the temporary folder, saves the demo
// being recorded, and shows the "Fatal Error!" box; from there the user may send the report,
// the demo and the dump to the report host as one multipart/form-data POST to
// "/dumps/dump.php". Nothing is sent unless a report host is set.
#include "kit/net/http_transfer.h"
#include "platform/diag/crash_report.h"

#include <string>

namespace Kit {

class CrashHandler {
public:
    // Catches the fatal signals (also done once at start-up); Restore puts the previous
    // handlers back.
    static void Install();
    static void Restore();

    // What a fatal signal runs, on the crashing thread, after the first report was written.
    static void UnhandledExceptionFilter(const platform::diag::CrashInfo& info);
    // Everything from the minidump to the end of the crash boxes.
    static void WriteReport(const platform::diag::CrashInfo& info);
    // The report text: the platform's report and the application's program information.
    static std::string BuildReportText(const platform::diag::CrashInfo& info);

    // The box shows what happened and where the report file is; the whole text goes with an upload.
    static void ShowErrorWindow(const std::string& title, const std::string& text);
    static void ShowSubmitInfoWindow();
    static void ShowProgressWindow();
    // Builds the request and starts the upload.
    static void SubmitReport();
    // The whole upload request: headers and multipart body.
    static std::string BuildUploadRequest();

    // Process-wide state.
    static bool mWriteDump;
    static bool mShowWindow;
    static bool mSendAllowed;
    static std::string mReportHost;  // empty: no "Send Report"
    static std::string mErrorTitle;
    static std::string mErrorText;
    static std::string mUserText;
    static std::string mDemoFilePath;
    static std::string mDumpFilePath;
    static std::string mReportFilePath;  // where the report was saved, empty when nowhere
    static std::wstring mHeadText;
    static std::wstring mDetailsText;
    static std::wstring mRetryText;
    static HTTPTransfer& Transfer();
};

// The multipart boundary of the upload.
extern const char* const kCrashReportBoundary;

}  // namespace Kit
