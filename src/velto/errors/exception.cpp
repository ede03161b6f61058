/*
 * Builds exception messages into fixed buffers from chained error descriptions, names exception
 * types, formats throw locations, and implements the throw hook. ErrorInfo::describe writes a
 * description: derived classes put their own text first, then describe_base adds the cause's
 * description recursively and the name. Exception holds a 2048-byte message set at construction or
 * filled lazily in what() through format_message. Every hooked throw records its location in a
 * shared global, may show the assertion box, writes a log entry, and turns the box's answer into
 * break, continue or program end.
 */
#include "velto/errors/exception.h"

#include "platform/debug_output.h"
#include "platform/files.h"
#include "velto/log/log.h"

#include <csignal>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <typeinfo>

namespace velto {

// ---- Error information -------------------------------------------------------------------------

ErrorInfo::ErrorInfo(const char* name, const ErrorInfo* cause) : name_(name), cause_(cause) {}

ErrorInfo::~ErrorInfo() = default;

// Returns pos unchanged when there is no buffer, no text or no room. For example, with size 8, pos
// 5 and text "abcd", room is 2, so "ab" is copied and 7 is returned.
std::size_t ErrorInfo::append(char* buffer, std::size_t size, std::size_t pos, const char* text)
{
    if (!buffer || size == 0 || pos >= size - 1 || !text)
        return pos;
    std::size_t room = size - 1 - pos;
    std::size_t n = std::strlen(text);
    if (n > room)
        n = room;
    std::memcpy(buffer + pos, text, n);
    buffer[pos + n] = '\0';
    return pos + n;
}

std::size_t ErrorInfo::describe_base(char* buffer, std::size_t size, std::size_t pos) const
{
    // The cause writes at buffer + pos into the remaining size, and its returned length is added
    // to pos. The cause is skipped when the buffer is already full.
    if (cause_ && pos < size - 1)
        pos += cause_->describe(buffer + pos, size - pos);
    // A null or empty name adds nothing.
    if (name_ && *name_) {
        std::string part = " ('";
        part += name_;
        part += "')";
        // For example, TextualErrorInfo("open failed", "load") gives "open failed ('load')".
        pos = append(buffer, size, pos, part.c_str());
    }
    return pos;
}

std::size_t ErrorInfo::describe(char* buffer, std::size_t size) const
{
    if (!buffer || size == 0)
        return 0;
    buffer[0] = '\0';
    return describe_base(buffer, size, 0);
}

TextualErrorInfo::TextualErrorInfo(const char* text, const char* name, const ErrorInfo* cause)
    : ErrorInfo(name, cause), text_(text)
{}

std::size_t TextualErrorInfo::describe(char* buffer, std::size_t size) const
{
    if (!buffer || size == 0)
        return 0;
    buffer[0] = '\0';
    std::size_t pos = append(buffer, size, 0, text_);
    return describe_base(buffer, size, pos);
}

SystemErrorInfo::SystemErrorInfo(std::int32_t code, const char* name, const ErrorInfo* cause)
    : ErrorInfo(name, cause), code_(0)
{
    set_code(code);
}

// A code of 0 is replaced when it is set, so the thread's last error is taken when the info is
// built, not when it is described.
void SystemErrorInfo::set_code(std::int32_t code) { code_ = code != 0 ? code : platform::last_error(); }

std::size_t SystemErrorInfo::describe(char* buffer, std::size_t size) const
{
    if (!buffer || size == 0)
        return 0;
    buffer[0] = '\0';
    std::string text = platform::system_error_text(code_);
    std::size_t pos = append(buffer, size, 0, text.c_str());
    return describe_base(buffer, size, pos);
}

// ---- Exception ---------------------------------------------------------------------------------

Exception::Exception() noexcept { message_[0] = '\0'; }

Exception::Exception(const char* text) noexcept { set_message(text); }

Exception::Exception(const std::string& text) noexcept { set_message(text.c_str()); }

// A description that comes out empty leaves what() to fill in type_name().
Exception::Exception(const ErrorInfo& info) noexcept
{
    message_[0] = '\0';
    info.describe(message_, message_size);
}

Exception::Exception(const Exception& other) noexcept : std::exception(other)
{
    // The whole buffer is copied, so the result is terminated wherever the source was.
    std::memcpy(message_, other.message_, message_size);
}

Exception& Exception::operator=(const Exception& other) noexcept
{
    if (this != &other)
        std::memcpy(message_, other.message_, message_size);
    return *this;
}

Exception::~Exception() = default;

void Exception::set_message(const char* text) noexcept
{
    message_[0] = '\0';
    if (!text)
        return;
    std::size_t n = std::strlen(text);
    // For example, a 3000-character text keeps its first 2047 characters.
    if (n > message_size - 1)
        n = message_size - 1;
    std::memcpy(message_, text, n);
    message_[n] = '\0';
}

const char* Exception::what() const noexcept
{
    // Filled on first use through the mutable buffer. If format_message throws, the message stays
    // empty, so a later call tries again.
    if (message_[0] == '\0') {
        try {
            format_message(message_);
        } catch (...) {
            message_[0] = '\0';
        }
        // Forces a terminator at the last byte in case an override wrote none within the buffer.
        message_[message_size - 1] = '\0';
    }
    return message_;
}

void Exception::format_message(char* buffer) const
{
    const char* name = type_name();
    std::size_t n = std::strlen(name);
    if (n > message_size - 1)
        n = message_size - 1;
    std::memcpy(buffer, name, n);
    buffer[n] = '\0';
}

const char* exception_type_name(const std::exception& e)
{
    // The library's own exceptions are checked first, since they also derive from std::exception
    // and report their own name.
    if (auto* own = dynamic_cast<const Exception*>(&e))
        return own->type_name();
    // Most derived first.
    if (dynamic_cast<const std::invalid_argument*>(&e))
        return "class std::invalid_argument";
    if (dynamic_cast<const std::domain_error*>(&e))
        return "class std::domain_error";
    if (dynamic_cast<const std::length_error*>(&e))
        return "class std::length_error";
    if (dynamic_cast<const std::out_of_range*>(&e))
        return "class std::out_of_range";
    if (dynamic_cast<const std::logic_error*>(&e))
        return "class std::logic_error";
    if (dynamic_cast<const std::range_error*>(&e))
        return "class std::range_error";
    if (dynamic_cast<const std::overflow_error*>(&e))
        return "class std::overflow_error";
    if (dynamic_cast<const std::underflow_error*>(&e))
        return "class std::underflow_error";
    if (dynamic_cast<const std::runtime_error*>(&e))
        return "class std::runtime_error";
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return "class std::bad_alloc";
    if (dynamic_cast<const std::bad_cast*>(&e))
        return "class std::bad_cast";
    if (dynamic_cast<const std::bad_function_call*>(&e))
        return "class std::bad_function_call";
    return "class std::exception";
}

// ---- Location text -----------------------------------------------------------------------------

namespace {

// "void velto::A::f(int) const" -> "velto::A::f"; names without "(" stay as they are.
std::string qualified_function(const char* function)
{
    std::string f = function;
    std::size_t paren = f.find('(');
    if (paren == std::string::npos)
        return f;
    // Everything from the first "(" on is dropped. Then the text after the last space outside
    // angle brackets is kept. For example, "std::vector<int> velto::A::f(int) const" becomes
    // "velto::A::f", and a space inside "<int, int>" is not taken as a cut.
    f.resize(paren);
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] == '<')
            ++depth;
        else if (f[i] == '>')
            --depth;
        else if (f[i] == ' ' && depth == 0)
            start = i + 1;
    }
    return f.substr(start);
}

}  // namespace

// For example, {"a.cpp", 12, "void velto::g()"} gives "a.cpp(12) : velto::g : ". The line number
// only appears with a file.
std::string location_text(const throw_location& where)
{
    std::string text;
    if (where.file && *where.file) {
        text += where.file;
        text += '(';
        text += std::to_string(where.line);
        text += ") : ";
    }
    if (where.function && *where.function) {
        text += qualified_function(where.function);
        text += " : ";
    }
    return text;
}

// ---- The hook ----------------------------------------------------------------------------------

namespace {

// Shared and unsynchronised by design: the most recent throw of any thread.
throw_location g_last_location;
bool g_assert_on_throw = false;

[[noreturn]] void end_program()
{
    // If a SIGABRT handler returns, the trap still ends the program, which keeps the function
    // noreturn.
    std::raise(SIGABRT);
    __builtin_trap();
}

// Maps the box's answer: 0 returns true, asking the caller to break into the debugger; 1 returns
// false; any other value, such as 2, ends the program.
bool hook_result(int r)
{
    if (r == 0)
        return true;
    if (r == 1)
        return false;
    end_program();
}

}  // namespace

throw_location last_throw_location() { return g_last_location; }
void set_assert_on_throw(bool on) { g_assert_on_throw = on; }
bool assert_on_throw() { return g_assert_on_throw; }
void debug_break() { platform::debug_break(); }

bool exception_hook(const throw_location& where, const std::exception& e)
{
    // Recorded before the box or the log, so last_throw_location names this throw even if those
    // fail.
    g_last_location = where;
    const char* message = e.what();
    // With assert_on_throw off, r is 1: the throw is only logged and goes on.
    int r = g_assert_on_throw ? show_assertion_message(where, message) : 1;
    // Caught here so that a logging failure cannot replace the exception about to be thrown.
    try {
        log_line(exception_channel(), exception_type_name(e))
            << "\n    " << location_text(where) << "\n    " << message << std::endl;
    } catch (...) {
        // A failing log entry is simply not written.
    }
    return hook_result(r);
}

bool exception_hook_unknown(const throw_location& where)
{
    g_last_location = where;
    int r = g_assert_on_throw ? show_assertion_message(where, "Unknown Exception") : 1;
    try {
        log_line(exception_channel(), "Unknown Exception: ") << "    " << location_text(where) << "..." << std::endl;
    } catch (...) {
    }
    return hook_result(r);
}

void raise_logic_error(const throw_location& where, const char* message)
{
    // A null message becomes "", since the standard constructors need a valid C string.
    hooked_throw(where, std::logic_error(message ? message : ""));
}

void raise_domain_error(const throw_location& where, const char* message)
{
    hooked_throw(where, std::domain_error(message ? message : ""));
}

void raise_runtime_error(const throw_location& where, const char* message)
{
    hooked_throw(where, std::runtime_error(message ? message : ""));
}

void raise_logic_error(const char* file, int line, const char* function, const char* message)
{
    raise_logic_error(throw_location{file, line, function}, message);
}

// Skips the hook, so there is no log entry and no recorded location.
void raise_exception(const char* message) { throw Exception(message); }

}  // namespace velto
