// The assertion box and the error box.
#include "platform/message_box.h"
#include "platform/sync.h"
#include "platform/win32/windows/message_queue.h"
#include "velto/errors/exception.h"
#include "velto/log/log.h"

#include <fstream>
#include <string>

namespace velto {

namespace {

// Each slot reads into a buffer of 258 characters plus a terminator. A line of 258 or more
// characters sets failbit, which ends the read at that line.
constexpr std::size_t recent_line_length = 258;
constexpr std::size_t recent_line_slots = 9;

// The last lines of the log file: a ring of nine line buffers filled until a read fails, then
// written oldest first starting after the slot of the failed read, empty ones left out.
std::string recent_log_lines(const char* file_name)
{
    std::ifstream in(file_name, std::ios::binary);
    if (!in)
        return {};
    std::string ring[recent_line_slots];
    std::size_t slot = 0;
    for (;;) {
        char line[recent_line_length + 1] = {};
        in.getline(line, sizeof line);
        // Stored before the check, so the failing read also lands in the ring; at end of file it
        // is usually empty and is left out below.
        ring[slot] = line;
        if (!in)
            break;
        slot = (slot + 1) % recent_line_slots;
    }
    std::string text;
    for (std::size_t i = 1; i <= recent_line_slots; ++i) {
        const std::string& line = ring[(slot + i) % recent_line_slots];
        if (!line.empty()) {
            text += line;
            text += '\n';
        }
    }
    return text;
}

const char* log_file_name()
{
    // The first channel with a file name wins, in the order message, error, warning.
    for (LogChannel* channel : {&message_log, &error_log, &warning_log})
        if (const char* name = channel->file_name())
            return name;
    return nullptr;
}

platform::CriticalSection& assertion_lock()
{
    // Allocated and never destroyed, so it can still be locked from code that runs during static
    // destruction.
    static auto* lock = new platform::CriticalSection;
    return *lock;
}

// -1 means no box is open; the first box raises it to 0.
int g_assertion_nesting = -1;

}  // namespace

unsigned report_error(const char* message, const char* caption, unsigned buttons, HWND parent, const char* details)
{
    try {
        // Cancel alone (1) becomes 0 and shows OK; Cancel is only kept together with Retry or
        // Ignore.
        if (!(buttons & (report_retry | report_ignore)))
            buttons &= ~report_cancel;
        std::string text;
        if (message) {
            text += message;
            text += "\n\n";
        }
        if (const char* name = log_file_name()) {
            text += "Recent log entries (\"";
            text += name;
            text += "\"):\n";
            text += recent_log_lines(name);
            text += "\n";
        }
        if (details)
            text += details;

        unsigned type = MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST;
        // Only the exact values 3 and 7 choose button sets; 7 makes Retry the default.
        if (buttons == 3)
            type |= MB_RETRYCANCEL;
        else if (buttons == 7)
            type |= MB_ABORTRETRYIGNORE | MB_DEFBUTTON2;
        else
            type |= MB_OK;
        switch (platform::message_box(parent, text, caption ? caption : "", type)) {
        case IDCANCEL:
        case IDABORT:
            return report_cancel;
        case IDRETRY:
            return report_retry;
        case IDIGNORE:
            return report_ignore;
        default:
            return 0;
        }
    } catch (const std::exception& e) {
        log_line(error_log, "m::report_error() failed with std::exception: ") << e.what() << std::endl;
    } catch (...) {
        log_line(error_log, "m::report_error() failed") << std::endl;
    }
    // Any failure is reported as if Cancel had been pressed.
    return report_cancel;
}

int show_assertion_message(const throw_location& where, const char* message)
{
    platform::CriticalSectionGuard guard(assertion_lock());
    // While a box is open, a further call only logs and answers 1 (continue).
    if (g_assertion_nesting++ >= 0) {
        --g_assertion_nesting;
        log_line(assertion_channel(), "Nested failed assertion: \n    ")
            << location_text(where) << (message ? message : "") << std::endl;
        return 1;
    }
    try {
        HWND parent = GetActiveWindow();
        // A pending quit message would close the box at once: hold it back while the box is up.
        MSG quit{};
        // The quit message is removed here and posted again after the box, with its original
        // wParam.
        bool had_quit = PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
        std::string details;
        if (where.file && *where.file)
            details += std::string("File:     ") + where.file + "\n";
        if (where.line != 0)
            details += "Line:     " + std::to_string(where.line) + "\n";
        if (where.function && *where.function)
            details += std::string("Function: ") + where.function + "\n";
        details += "\nPress 'Abort'  to stop program execution\n"
                   "Press 'Retry'  to debug program\n"
                   "Press 'Ignore' to continue program execution\n";
        unsigned b = report_error(message, "Assertion failed!", 7, parent, details.c_str());
        if (had_quit)
            PostMessageA(nullptr, WM_QUIT, quit.wParam, 0);
        --g_assertion_nesting;
        // Ignore gives 1 (continue) and Retry gives 0 (debug). Abort, OK or a failed box gives 2,
        // which makes the hook end the program.
        return b == report_ignore ? 1 : b == report_retry ? 0 : 2;
    } catch (...) {
        // Reset so that the next assertion shows its box again.
        g_assertion_nesting = -1;
        log_line(assertion_channel(), "\n    ")
            << location_text(where) << "\n    Unexpected exception within m::show_assertion_message()" << std::endl;
        return 2;
    }
}

}  // namespace velto
