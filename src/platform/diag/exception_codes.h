#pragma once
// Windows exception codes for the fatal signals, and the names crash reports give them.
#include <csignal>
#include <cstdint>

namespace platform::diag {

// Codes of the exceptions the reports name.
constexpr std::uint32_t EXCEPTION_ACCESS_VIOLATION = 0xC0000005u;
constexpr std::uint32_t EXCEPTION_IN_PAGE_ERROR = 0xC0000006u;
constexpr std::uint32_t EXCEPTION_DATATYPE_MISALIGNMENT = 0x80000002u;
constexpr std::uint32_t EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001Du;
constexpr std::uint32_t EXCEPTION_PRIV_INSTRUCTION = 0xC0000096u;
constexpr std::uint32_t EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094u;
constexpr std::uint32_t EXCEPTION_INT_OVERFLOW = 0xC0000095u;
constexpr std::uint32_t EXCEPTION_FLT_DIVIDE_BY_ZERO = 0xC000008Eu;
constexpr std::uint32_t EXCEPTION_FLT_OVERFLOW = 0xC0000091u;
constexpr std::uint32_t EXCEPTION_FLT_UNDERFLOW = 0xC0000093u;
constexpr std::uint32_t EXCEPTION_FLT_INEXACT_RESULT = 0xC000008Fu;
constexpr std::uint32_t EXCEPTION_FLT_INVALID_OPERATION = 0xC0000090u;
constexpr std::uint32_t EXCEPTION_ARRAY_BOUNDS_EXCEEDED = 0xC000008Cu;
constexpr std::uint32_t EXCEPTION_STACK_OVERFLOW = 0xC00000FDu;
constexpr std::uint32_t EXCEPTION_BREAKPOINT = 0x80000003u;
constexpr std::uint32_t EXCEPTION_SINGLE_STEP = 0x80000004u;
// What an aborting program reports (the fatal application exit); it has no name in the table.
constexpr std::uint32_t STATUS_FATAL_APP_EXIT = 0x40000015u;

// The report's name of a code; null for a code that is not listed.
const char* exception_name(std::uint32_t code);

// The exception a fatal signal stands for, from its number and si_code. `near_stack_limit`
// tells an access violation that hit the stack's guard area (a stack overflow).
std::uint32_t exception_code_for_signal(int signal, int si_code, bool near_stack_limit);

}  // namespace platform::diag
