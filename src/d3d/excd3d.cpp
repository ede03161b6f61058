/*
 * Turns Direct3D and COM result codes into exceptions that carry the code's name. check_res treats
 * any non-negative result as success and lets the two lost-device codes through. It throws ExcD3d
 * for every other failure. When the message is formatted, ExcD3d::format_message asks result_name
 * for a name: a code in the table gives its symbolic name, and any other code is written as
 * hexadecimal into a buffer the caller supplies.
 */
#include "d3d/excd3d.h"

#include <cstdio>
#include <cstring>

namespace velto::g::d3d {

namespace {

// One row of the lookup table: a result code paired with the spelling of its constant.
struct ResultName {
    HRESULT code;
    const char* name;
};

// Uses the preprocessor's stringizing operator, so each row's name is the constant's own spelling
// and cannot drift from it.
#define RESULT_NAME(code)                                                                                              \
    {                                                                                                                  \
        code, #code                                                                                                    \
    }
// Searched from the top, so if two constants share a value, the first one listed gives the name.
constexpr ResultName kResultNames[] = {
    RESULT_NAME(D3D_OK),
    RESULT_NAME(D3DERR_WRONGTEXTUREFORMAT),
    RESULT_NAME(D3DERR_UNSUPPORTEDCOLOROPERATION),
    RESULT_NAME(D3DERR_UNSUPPORTEDCOLORARG),
    RESULT_NAME(D3DERR_UNSUPPORTEDALPHAOPERATION),
    RESULT_NAME(D3DERR_UNSUPPORTEDALPHAARG),
    RESULT_NAME(D3DERR_TOOMANYOPERATIONS),
    RESULT_NAME(D3DERR_CONFLICTINGTEXTUREFILTER),
    RESULT_NAME(D3DERR_UNSUPPORTEDFACTORVALUE),
    RESULT_NAME(D3DERR_CONFLICTINGRENDERSTATE),
    RESULT_NAME(D3DERR_UNSUPPORTEDTEXTUREFILTER),
    RESULT_NAME(D3DERR_CONFLICTINGTEXTUREPALETTE),
    RESULT_NAME(D3DERR_DRIVERINTERNALERROR),
    RESULT_NAME(D3DERR_NOTFOUND),
    RESULT_NAME(D3DERR_MOREDATA),
    RESULT_NAME(D3DERR_DEVICELOST),
    RESULT_NAME(D3DERR_DEVICENOTRESET),
    RESULT_NAME(D3DERR_NOTAVAILABLE),
    RESULT_NAME(D3DERR_OUTOFVIDEOMEMORY),
    RESULT_NAME(D3DERR_INVALIDDEVICE),
    RESULT_NAME(D3DERR_INVALIDCALL),
    RESULT_NAME(D3DERR_DRIVERINVALIDCALL),
    RESULT_NAME(D3DERR_WASSTILLDRAWING),
    RESULT_NAME(E_FAIL),
    RESULT_NAME(E_OUTOFMEMORY),
    RESULT_NAME(E_INVALIDARG),
    RESULT_NAME(E_NOTIMPL),
    RESULT_NAME(S_FALSE),
};
#undef RESULT_NAME

}  // namespace

// Scans the table in order. A code not in the table is printed as eight hex digits into the
// caller's scratch, e.g. 0x80001234 gives "0x80001234" (10 characters plus the terminator fits in
// 16). The returned pointer is valid only as long as scratch is.
const char* result_name(HRESULT result, char (&scratch)[16])
{
    for (const ResultName& r : kResultNames)
        if (r.code == result)
            return r.name;
    // The unsigned cast prints a negative HRESULT as its full 32-bit pattern instead of a signed
    // number.
    std::snprintf(scratch, sizeof scratch, "0x%08X", static_cast<unsigned>(result));
    return scratch;
}

void ExcD3d::format_message(char* buffer) const
{
    // The scratch is local because snprintf copies the name into buffer before the function
    // returns.
    char scratch[16];
    std::snprintf(buffer, message_size, "%s", result_name(result_, scratch));
}

void check_res(HRESULT result)
{
    // A negative HRESULT means failure, so S_OK, S_FALSE and other success codes return at once.
    if (result >= 0 || result == D3DERR_DEVICELOST || result == D3DERR_DEVICENOTRESET)
        return;
    ::velto::hooked_throw(::velto::throw_location{__FILE__, __LINE__, "velto::g::d3d::check_res"}, ExcD3d(result));
}

}  // namespace velto::g::d3d
