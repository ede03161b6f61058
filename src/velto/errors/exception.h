#pragma once
// The library's exceptions, the error information they are built from, and the throw hook that
// every throwing function of the library passes through before it throws.
#include "platform/win32/windows_types.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

namespace velto {

// Where a throw happens: source file, line and (qualified) function name.
struct throw_location {
    const char* file = nullptr;
    int line = 0;
    const char* function = nullptr;
};

// "file(line) : function : ", each part only when known. A function given as a full signature
// (as the compiler spells __PRETTY_FUNCTION__) is shown by its qualified name alone.
std::string location_text(const throw_location& where);

// A chain of error descriptions. Error information objects are short-lived values on the stack
// of the reporting code; they point to their name and cause without owning them.
class ErrorInfo {
public:
    explicit ErrorInfo(const char* name = nullptr, const ErrorInfo* cause = nullptr);
    virtual ~ErrorInfo();

    // Writes the description, always terminated and cut to the buffer; returns the number of
    // characters written (0 for no buffer or size 0). The cause comes first, then " ('name')".
    virtual std::size_t describe(char* buffer, std::size_t size) const;

    const char* name() const { return name_; }
    void set_name(const char* name) { name_ = name; }
    const ErrorInfo* cause() const { return cause_; }
    void set_cause(const ErrorInfo* cause) { cause_ = cause; }

protected:
    // Appends the cause and name part at position pos of the buffer; returns the new length.
    std::size_t describe_base(char* buffer, std::size_t size, std::size_t pos) const;
    // Appends text at pos, cut at size - 1; returns the new length.
    static std::size_t append(char* buffer, std::size_t size, std::size_t pos, const char* text);

private:
    const char* name_;
    const ErrorInfo* cause_;
};

class TextualErrorInfo : public ErrorInfo {
public:
    explicit TextualErrorInfo(const char* text, const char* name = nullptr, const ErrorInfo* cause = nullptr);
    std::size_t describe(char* buffer, std::size_t size) const override;

    const char* text() const { return text_; }
    void set_text(const char* text) { text_ = text; }

private:
    const char* text_;
};

// The system's message for an error code. A code of 0 means the calling thread's last error.
class SystemErrorInfo : public ErrorInfo {
public:
    explicit SystemErrorInfo(std::int32_t code = 0, const char* name = nullptr, const ErrorInfo* cause = nullptr);
    std::size_t describe(char* buffer, std::size_t size) const override;

    std::int32_t code() const { return code_; }
    void set_code(std::int32_t code);

private:
    std::int32_t code_;
};

class Exception : public std::exception {
public:
    static constexpr std::size_t message_size = 2048;

    Exception() noexcept;
    // The text is cut at message_size - 1 characters; none or empty gives an empty message.
    explicit Exception(const char* text) noexcept;
    explicit Exception(const std::string& text) noexcept;
    explicit Exception(const ErrorInfo& info) noexcept;
    Exception(const Exception& other) noexcept;
    Exception& operator=(const Exception& other) noexcept;
    ~Exception() override;

    // The message; an empty one is first filled by format_message().
    const char* what() const noexcept override;
    // The class name as stored and shown ("class velto::Exception"); every derived class that
    // can be thrown overrides it with its own literal name.
    virtual const char* type_name() const noexcept { return "class velto::Exception"; }

protected:
    // Fills an empty message (buffer of message_size); the default writes type_name().
    virtual void format_message(char* buffer) const;
    void set_message(const char* text) noexcept;

private:
    mutable char message_[message_size];
};

// The class name shown for any exception object: type_name() for the library's exceptions,
// the standard library's literal names ("class std::runtime_error", ...) otherwise.
const char* exception_type_name(const std::exception& e);

// The throw hook: records the location, offers the assertion box when assert_on_throw is on,
// writes the "exception" log entry. True asks the thrower to break into the debugger first.
bool exception_hook(const throw_location& where, const std::exception& e);
// The same for a thrown value that is not an exception object.
bool exception_hook_unknown(const throw_location& where);

// Location of the most recent hooked throw of any thread.
throw_location last_throw_location();

// Off at start; with it on, every hooked throw first shows the assertion box.
void set_assert_on_throw(bool on);
bool assert_on_throw();

// Breaks into the debugger when one is attached.
void debug_break();

// Builds the standard error, runs the hook, breaks when asked, throws.
[[noreturn]] void raise_logic_error(const throw_location& where, const char* message);
[[noreturn]] void raise_domain_error(const throw_location& where, const char* message);
[[noreturn]] void raise_runtime_error(const throw_location& where, const char* message);
[[noreturn]] void raise_logic_error(const char* file, int line, const char* function, const char* message);
// Throws velto::Exception without calling the hook.
[[noreturn]] void raise_exception(const char* message);

// The assertion box: 0 debug, 1 continue, 2 stop.
int show_assertion_message(const throw_location& where, const char* message);

// Pressed-button bits of report_error.
constexpr unsigned report_cancel = 1;  // Cancel or Abort
constexpr unsigned report_retry = 2;   // Retry
constexpr unsigned report_ignore = 4;  // Ignore
// The error box: the message, the most recent log lines and the details. buttons: 1 Cancel,
// 2 Retry, 4 Abort and Ignore; 3 shows Retry and Cancel, 7 Abort, Retry and Ignore, anything
// else OK alone. Returns the pressed button as a bit (report_*), 0 for OK.
unsigned report_error(const char* message, const char* caption, unsigned buttons, HWND parent, const char* details);

// The hooked throw every throwing function of the library uses.
template <class E>
[[noreturn]] void hooked_throw(const throw_location& where, const E& e)
{
    if (exception_hook(where, e))
        debug_break();
    throw e;
}

}  // namespace velto

#define VELTO_HERE (::velto::throw_location{__FILE__, __LINE__, __PRETTY_FUNCTION__})
// VELTO_THROW(velto::Exception("text")): hooked throw at this place.
#define VELTO_THROW(exception_object) ::velto::hooked_throw(VELTO_HERE, exception_object)
