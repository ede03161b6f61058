// The crash handler: the report text and "crash.txt", the demo of the run, the crash boxes
// and the report upload.
#include "kit/app/crash_handler.h"

#include "kit/app/kit_app_base.h"
#include "kit/pak/pak_file.h"
#include "kit/util/buffer.h"
#include "kit/util/string_util.h"
#include "platform/diag/crash_signals.h"
#include "platform/folders.h"
#include "platform/message_box.h"
#include "velto/errors/crash_dump.h"
#include "velto/files/paths.h"

#include <unistd.h>

#include <chrono>
#include <map>
#include <thread>

namespace Kit {

const char* const kCrashReportBoundary = "---------------------------7d3e1f30eec";

bool CrashHandler::mWriteDump = true;
bool CrashHandler::mShowWindow = true;
bool CrashHandler::mSendAllowed = true;
std::string CrashHandler::mReportHost;
std::string CrashHandler::mErrorTitle;
std::string CrashHandler::mErrorText;
std::string CrashHandler::mUserText;
std::string CrashHandler::mDemoFilePath;
std::string CrashHandler::mDumpFilePath;
std::string CrashHandler::mReportFilePath;
std::wstring CrashHandler::mHeadText = L"An unexpected error has occured!";
std::wstring CrashHandler::mDetailsText =
    L"Please help out by providing as much information as you can about this crash.";
std::wstring CrashHandler::mRetryText = L"Failed to connect to server.";

namespace {

constexpr const char* kReportFile = "crash.txt";
constexpr int kProgressStepMs = 20;

void on_crash(const platform::diag::CrashInfo& info) { CrashHandler::UnhandledExceptionFilter(info); }

// Installed when the program starts, before its entry function runs.
struct InstallAtStart {
    InstallAtStart() { CrashHandler::Install(); }
    ~InstallAtStart() { CrashHandler::Restore(); }
} install_at_start;

// The report's file name in the current folder, written out in full when the folder is known.
std::string current_folder_report()
{
    char folder[4096];
    if (!getcwd(folder, sizeof folder) || folder[0] != '/')
        return kReportFile;
    const std::string path = folder;
    return path + (path.back() == '/' ? "" : "/") + kReportFile;
}

// Writes the report beside the program (the current folder), else in the fallback folder, else in
// the temporary folder; the file it went to, empty when none could be written.
std::string write_report_file(const std::string& text)
{
    const std::string fallback = velto::fallback_folder();
    const std::string places[] = {current_folder_report(), fallback.empty() ? std::string() : fallback + kReportFile,
                                  platform::temp_folder() + kReportFile};
    for (const std::string& path : places)
        if (!path.empty() && platform::diag::write_whole_file(path.c_str(), text.data(), text.size()))
            return path;
    return {};
}

// The first line of the report: the exception, its code and address.
std::string first_line(const std::string& report) { return report.substr(0, report.find_first_of("\r\n")); }

void append_part(std::string& body, const std::string& name, const std::string& data)
{
    body += "--";
    body += kCrashReportBoundary;
    body += "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n";
    body += data;
    body += "\r\n";
}

void append_file_part(std::string& body, const std::string& name, const std::string& file_name, const std::string& path)
{
    Buffer bytes;
    std::string data;
    if (KitAppBase::LoadFileBytes(path, bytes) && bytes.Data())
        data.assign(reinterpret_cast<const char*>(bytes.Data()), static_cast<std::size_t>(bytes.ByteSize()));
    body += "--";
    body += kCrashReportBoundary;
    body += "\r\nContent-Disposition: form-data; name=\"" + name + "\"; filename=\"" + file_name + "\"\r\n";
    body += "Content-Type: application/octet-stream\r\n\r\n";
    body += data;
    body += "\r\n";
}

}  // namespace

HTTPTransfer& CrashHandler::Transfer()
{
    static HTTPTransfer transfer;
    return transfer;
}

void CrashHandler::Install() { platform::diag::install_crash_signals(&on_crash, kReportFile); }

void CrashHandler::Restore() { platform::diag::restore_crash_signals(); }

void CrashHandler::UnhandledExceptionFilter(const platform::diag::CrashInfo& info)
{
    if (kit_app_for_crash_handler)
        kit_app_for_crash_handler->HideAppWindow();
    WriteReport(info);
}

std::string CrashHandler::BuildReportText(const platform::diag::CrashInfo& info)
{
    // The modules loaded since start-up are known too.
    platform::diag::refresh_module_table();
    std::string storage(256 * 1024, '\0');
    platform::diag::ReportText text(storage.data(), storage.size());
    platform::diag::write_report(info, true, text);
    std::string report(text.data(), text.size());
    if (kit_app_for_crash_handler) {
        const std::string info_text = kit_app_for_crash_handler->GetProgramInfo();
        if (!info_text.empty())
            report += "\r\n" + info_text;
    }
    return report;
}

void CrashHandler::WriteReport(const platform::diag::CrashInfo& info)
{
    if (mWriteDump)
        velto::write_minidump(&info);

    const std::string report = BuildReportText(info);
    char title_storage[64];
    platform::diag::ReportText title(title_storage, sizeof title_storage);
    title.append("Exception at ");
    platform::diag::write_logical_address(info, title);

    KitAppBase* app = kit_app_for_crash_handler;
    if (app)
        app->CopyToClipboard(report);

    mReportFilePath = write_report_file(report + "\n");

    if (app) {
        if (app->mRecordingDemo) {
            app->SaveDemoFileWithFiller();
            mDemoFilePath = app->mDemoFileName;
        }
        const std::string& preset = velto::minidump_preset_path();
        if (!preset.empty() && pak_file_exists(preset.c_str()))
            mDumpFilePath = preset;
        app->mRecordingDemo = false;
        app->mPlayingDemo = false;
    }
    if (mShowWindow)
        ShowErrorWindow(title.data(), report);
}

void CrashHandler::ShowErrorWindow(const std::string& title, const std::string& text)
{
    mErrorTitle = title;
    mErrorText = text;
    KitAppBase* app = kit_app_for_crash_handler;
    const bool can_send = mSendAllowed && !mReportHost.empty() && app;
    // The box holds a few short lines, so that it fits any screen; the details are in the file.
    std::string message = WStringToString(mHeadText) + "\n\n" + first_line(text) + "\n\n" +
                          (mReportFilePath.empty() ? std::string("The crash report could not be saved.")
                                                   : "The full crash report is in\n" + mReportFilePath);
    if (can_send)
        message += "\n\nYes: Send Report    No: Close Now";
    // Closing is the default, so that a run without a display never sends anything.
    const int pressed = platform::message_box(nullptr, message, "Fatal Error!",
                                              can_send ? (MB_YESNO | MB_DEFBUTTON2 | MB_ICONERROR)
                                                       : (MB_OK | MB_ICONERROR));
    if (can_send && pressed == IDYES)
        ShowSubmitInfoWindow();
}

void CrashHandler::ShowSubmitInfoWindow()
{
    // Message boxes take no typed text: the user text stays empty.
    const int pressed = platform::message_box(nullptr,
                                              WStringToString(mDetailsText) + "\n\nOK: Continue    Cancel: Abort",
                                              "Error Details", MB_OKCANCEL | MB_DEFBUTTON2);
    if (pressed != IDOK)
        return;
    ShowProgressWindow();
}

void CrashHandler::ShowProgressWindow()
{
    SubmitReport();
    HTTPTransfer& transfer = Transfer();
    for (;;) {
        transfer.UpdateStatus();
        const int result = transfer.GetResultCode();
        if (result == HTTPTransfer::RESULT_DONE || result == HTTPTransfer::RESULT_ABORTED)
            return;
        if (result != HTTPTransfer::RESULT_NOT_STARTED && result != HTTPTransfer::RESULT_NOT_COMPLETED) {
            transfer.Reset();
            if (platform::message_box(nullptr, WStringToString(mRetryText), "Connection Failed",
                                      MB_RETRYCANCEL | MB_DEFBUTTON2) != IDRETRY)
                return;
            SubmitReport();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kProgressStepMs));
    }
}

std::string CrashHandler::BuildUploadRequest()
{
    std::string body;
    KitAppBase* app = kit_app_for_crash_handler;
    std::map<std::string, std::string> fields;
    if (app)
        app->GetCrashReportFields(fields);
    for (const auto& field : fields)
        append_part(body, field.first, field.second);
    append_part(body, "prod", app ? app->mProductName : std::string());
    append_part(body, "version", app ? app->mProductVersion : std::string());
    append_part(body, "usertext", mUserText);
    append_part(body, "errortitle", mErrorTitle);
    append_part(body, "errortext", mErrorText);
    if (!mDemoFilePath.empty())
        append_file_part(body, "demofile", "error.dmo", mDemoFilePath);
    if (!mDumpFilePath.empty())
        append_file_part(body, "dumpfile", mDumpFilePath, mDumpFilePath);
    body += "--";
    body += kCrashReportBoundary;
    body += "--\r\n";

    std::string request = "POST /dumps/dump.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=";
    request += kCrashReportBoundary;
    request += "\r\nUser-Agent: Mozilla/4.0 (compatible; kit)\r\n";
    request += "Host: " + mReportHost + "\r\n";
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    request += "Connection: close\r\n\r\n";
    return request + body;
}

void CrashHandler::SubmitReport() { Transfer().SendRequest(mReportHost, BuildUploadRequest()); }

bool KitAppBase::LoadFileBytes(const std::string& path, Buffer& buffer)
{
    PakFile* file = pak_fopen(path.c_str(), "rb");
    if (!file)
        return false;
    pak_fseek(file, 0, 2);
    const int size = pak_ftell(file);
    pak_fseek(file, 0, 0);
    std::string bytes(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    const int read = size > 0 ? pak_fread(bytes.data(), 1, size, file) : 0;
    pak_fclose(file);
    buffer.Clear();
    buffer.SetData(bytes.data(), read > 0 ? read : 0);
    return true;
}

void KitAppBase::GetCrashReportFields(std::map<std::string, std::string>&) {}

}  // namespace Kit
