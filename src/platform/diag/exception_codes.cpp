/*
 * Maps a signal number and its si_code to the Windows exception code it stands for, and a code to
 * the name the crash report prints. exception_name does a linear search of a fixed table and
 * returns the first match. exception_code_for_signal is a pure switch with a fallback for any
 * signal it has no case for.
 */
#include "platform/diag/exception_codes.h"

namespace platform::diag {

namespace {

struct Named {
    std::uint32_t code;
    const char* name;
};

constexpr Named kNames[] = {
    {0x40000005u, "Segment Notification"},
    {0x80000003u, "Breakpoint"},
    {0x80000004u, "Single step"},
    {0x00000000u, "Wait 0"},
    {0x00000080u, "Abandoned Wait 0"},
    {0x000000C0u, "User APC"},
    {0x00000102u, "Timeout"},
    {0x00000103u, "Pending"},
    {0x80000001u, "Guard Page Violation"},
    {0x80000002u, "Data Type Misalignment"},
    {0xC0000005u, "Access Violation"},
    {0xC0000006u, "In Page Error"},
    {0xC0000017u, "No Memory"},
    {0xC000001Du, "Illegal Instruction"},
    {0xC0000025u, "Noncontinuable Exception"},
    {0xC0000026u, "Invalid Disposition"},
    {0xC000008Cu, "Array Bounds Exceeded"},
    {0xC000008Du, "Float Denormal Operand"},
    {0xC000008Eu, "Divide by Zero"},
    {0xC000008Fu, "Float Inexact Result"},
    {0xC0000090u, "Float Invalid Operation"},
    {0xC0000091u, "Float Overflow"},
    {0xC0000092u, "Float Stack Check"},
    {0xC0000093u, "Float Underflow"},
    {0xC0000094u, "Integer Divide by Zero"},
    {0xC0000095u, "Integer Overflow"},
    {0xC0000096u, "Privileged Instruction"},
    {0xC00000FDu, "Stack Overflow"},
    {0xC000013Au, "Ctrl+C Exit"},
};

}  // namespace

// Codes without a table entry, such as STATUS_FATAL_APP_EXIT, give null, so callers must handle a
// missing name.
const char* exception_name(std::uint32_t code)
{
    for (const Named& n : kNames)
        if (n.code == code)
            return n.name;
    return nullptr;
}

// Example: SIGFPE with FPE_INTDIV gives EXCEPTION_INT_DIVIDE_BY_ZERO, and SIGSEGV with
// near_stack_limit true gives EXCEPTION_STACK_OVERFLOW.
std::uint32_t exception_code_for_signal(int signal, int si_code, bool near_stack_limit)
{
    switch (signal) {
    case SIGSEGV:
        return near_stack_limit ? EXCEPTION_STACK_OVERFLOW : EXCEPTION_ACCESS_VIOLATION;
    case SIGBUS:
        // Only an alignment fault counts as misalignment; every other bus error is reported as an
        // in-page error.
        return si_code == BUS_ADRALN ? EXCEPTION_DATATYPE_MISALIGNMENT : EXCEPTION_IN_PAGE_ERROR;
    case SIGFPE:
        switch (si_code) {
        case FPE_INTDIV:
            return EXCEPTION_INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF:
            return EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV:
            return EXCEPTION_FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF:
            return EXCEPTION_FLT_OVERFLOW;
        case FPE_FLTUND:
            return EXCEPTION_FLT_UNDERFLOW;
        case FPE_FLTRES:
            return EXCEPTION_FLT_INEXACT_RESULT;
        case FPE_FLTSUB:
            return EXCEPTION_ARRAY_BOUNDS_EXCEEDED;
        // Any other floating-point si_code, including an invalid operation, falls back to
        // EXCEPTION_FLT_INVALID_OPERATION.
        default:
            return EXCEPTION_FLT_INVALID_OPERATION;
        }
    case SIGILL:
        return (si_code == ILL_PRVOPC || si_code == ILL_PRVREG) ? EXCEPTION_PRIV_INSTRUCTION
                                                                : EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGTRAP:
        return si_code == TRAP_TRACE ? EXCEPTION_SINGLE_STEP : EXCEPTION_BREAKPOINT;
    // SIGABRT and every other signal without a case land here and are reported as the fatal
    // application exit.
    default:
        return STATUS_FATAL_APP_EXIT;
    }
}

}  // namespace platform::diag
