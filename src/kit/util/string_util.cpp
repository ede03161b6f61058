/*
 * Converts and formats text for the framework. Narrow and wide strings are converted one character
 * at a time through the platform UTF-8 helpers. Both printf variants run inside a scope that
 * switches only this thread to the "C" locale, and the wide one first rewrites its format so that
 * Windows conversions mean the same thing to the C library. The number readers parse digit by
 * digit themselves, except the list reader, which follows wcstol's rules; HexDigit serves both the
 * integer reader and the hex reader.
 */
#include "kit/util/string_util.h"

#include "platform/utf8.h"

#include <locale.h>

#include <algorithm>
#include <clocale>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <cwctype>

namespace Kit {

std::wstring StringToWString(const std::string& text)
{
    std::wstring out;
    // Reserves one wide character per byte, the most the loop can produce.
    out.reserve(text.size());
    for (std::string_view rest(text); !rest.empty();) {
        const platform::Utf8Read read = platform::read_utf8(rest);
        // A byte that starts no valid sequence stands for the character of its value.
        out += static_cast<wchar_t>(read.valid ? read.character : static_cast<unsigned char>(rest[0]));
        // An invalid byte advances by one, so a broken sequence yields one character per byte and
        // the loop always ends.
        rest.remove_prefix(read.valid ? read.length : 1);
    }
    return out;
}

std::string WStringToString(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text)
        if (!platform::append_utf8(out, static_cast<char32_t>(wc)))
            return {};
    return out;
}

std::wstring StringToUpper(const std::wstring& text)
{
    std::wstring out = text;
    for (wchar_t& c : out)
        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return out;
}

std::string StringToLower(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string Trim(const std::string& text)
{
    const char* space = " \t\n\v\f\r";
    size_t first = text.find_first_not_of(space);
    // A text of white space only gives an empty string; otherwise both ends are cut with one
    // substr.
    if (first == std::string::npos)
        return {};
    size_t last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

std::wstring GroupThousands(int value)
{
    if (value < 0)
        return {};
    std::wstring digits = std::to_wstring(value);
    std::wstring out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that has a multiple of three digits behind it. For
        // 1234567 (seven digits) that is at indexes 1 and 4, giving "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += L',';
        out += digits[i];
    }
    return out;
}

std::string GetDXErrorString(HRESULT result)
{
    static const struct {
        std::uint32_t code;
        const char* name;
    } names[] = {
        {0x00000000u, "S_OK"},
        {0x00000001u, "S_FALSE"},
        {0x80004001u, "E_NOTIMPL"},
        {0x80004005u, "E_FAIL"},
        {0x8007000Eu, "E_OUTOFMEMORY"},
        {0x80070057u, "E_INVALIDARG"},
        {0x0876086Fu, "D3DOK_NOAUTOGEN"},
        {0x8876017Cu, "D3DERR_OUTOFVIDEOMEMORY"},
        {0x8876021Cu, "D3DERR_WASSTILLDRAWING"},
        {0x88760818u, "D3DERR_WRONGTEXTUREFORMAT"},
        {0x88760819u, "D3DERR_UNSUPPORTEDCOLOROPERATION"},
        {0x8876081Au, "D3DERR_UNSUPPORTEDCOLORARG"},
        {0x8876081Bu, "D3DERR_UNSUPPORTEDALPHAOPERATION"},
        {0x8876081Cu, "D3DERR_UNSUPPORTEDALPHAARG"},
        {0x8876081Du, "D3DERR_TOOMANYOPERATIONS"},
        {0x8876081Eu, "D3DERR_CONFLICTINGTEXTUREFILTER"},
        {0x8876081Fu, "D3DERR_UNSUPPORTEDFACTORVALUE"},
        {0x88760821u, "D3DERR_CONFLICTINGRENDERSTATE"},
        {0x88760822u, "D3DERR_UNSUPPORTEDTEXTUREFILTER"},
        {0x88760826u, "D3DERR_CONFLICTINGTEXTUREPALETTE"},
        {0x88760827u, "D3DERR_DRIVERINTERNALERROR"},
        {0x88760866u, "D3DERR_NOTFOUND"},
        {0x88760867u, "D3DERR_MOREDATA"},
        {0x88760868u, "D3DERR_DEVICELOST"},
        {0x88760869u, "D3DERR_DEVICENOTRESET"},
        {0x8876086Au, "D3DERR_NOTAVAILABLE"},
        {0x8876086Bu, "D3DERR_INVALIDDEVICE"},
        {0x8876086Cu, "D3DERR_INVALIDCALL"},
        {0x8876086Du, "D3DERR_DRIVERINVALIDCALL"},
    };
    // Linear search; the HRESULT is compared as its unsigned 32-bit pattern, so negative codes
    // match the table entries.
    for (const auto& n : names)
        if (n.code == static_cast<std::uint32_t>(result))
            return n.name;
    return "Unknown";
}

namespace {

// Formats in the "C" locale on this thread only.
class CLocaleScope {
public:
    // uselocale returns the thread's previous locale, which the destructor puts back, so nested
    // scopes restore in the right order.
    CLocaleScope() : mOld(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(mOld); }

private:
    static locale_t CLocale()
    {
        // Created once on first use and shared by all scopes; it is never freed.
        static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        return c;
    }
    locale_t mOld;
};

// The longest text formatted; beyond it the text is cut.
constexpr size_t kMaxFormatted = 1310720;

// Windows wide-format conversions to their C library spelling.
std::wstring PortWideFormat(const wchar_t* f)
{
    std::wstring out;
    for (; *f; ++f) {
        out += *f;
        if (*f != L'%')
            continue;
        ++f;
        // Flags, width and precision pass through unchanged.
        while (*f && std::wcschr(L"-+ #0123456789.*", *f))
            out += *f++;
        enum { kNone, kNarrow, kWide } size = kNone;
        std::wstring length;
        // Length modifiers are collected rather than copied, because s and c get a size chosen
        // below; "w" becomes "l" and "I64" becomes "ll", so "%I64d" turns into "%lld".
        for (;;) {
            if (*f == L'h') {
                size = kNarrow;
                length += *f++;
            } else if (*f == L'l' || *f == L'w') {
                size = kWide;
                length += L'l';
                ++f;
            } else if (*f == L'L' || *f == L'j' || *f == L'z' || *f == L't') {
                length += *f++;
            } else if (f[0] == L'I' && f[1] == L'6' && f[2] == L'4') {
                length += L"ll";
                f += 3;
            } else {
                break;
            }
        }
        // A format that ends inside a conversion keeps what was read and stops, so the pointer
        // never moves past the terminator.
        if (!*f) {
            out += length;
            break;
        }
        wchar_t conv = *f;
        if (conv == L's' || conv == L'c' || conv == L'S' || conv == L'C') {
            // Windows meaning: "%s" becomes "%ls", "%S" and "%hs" become "%s", and "%ls" stays
            // wide. Other conversions, "%%" included, keep their modifiers.
            bool narrow = size == kNarrow || (size == kNone && (conv == L'S' || conv == L'C'));
            bool isString = conv == L's' || conv == L'S';
            out += narrow ? L"" : L"l";
            out += isString ? L's' : L'c';
        } else {
            out += length;
            out += conv;
        }
    }
    return out;
}

}  // namespace

std::string StringPrintf(const char* format, ...)
{
    CLocaleScope cLocale;
    char small[161];
    va_list args;
    va_start(args, format);
    // Most texts fit the stack buffer in one pass; when they don't, vsnprintf still returns the
    // full length.
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0)
        return {};
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    // The second pass needs a new va_list because the first pass used it up; the size n + 1 lets
    // the terminator go into the string's own terminator slot.
    std::string out(static_cast<size_t>(n), '\0');
    va_start(args, format);
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    va_end(args);
    if (out.size() > kMaxFormatted)
        out.resize(kMaxFormatted);
    return out;
}

std::wstring WStringPrintf(const wchar_t* format, ...)
{
    CLocaleScope cLocale;
    const std::wstring ported = PortWideFormat(format);
    // The wide formatter gives no length when the buffer is short: the buffer doubles.
    for (size_t size = 160; size <= kMaxFormatted; size *= 2) {
        // One slot more than size holds the terminator. Sizes go 160, 320, 640 and so on, and a
        // text longer than the cap gives an empty string.
        std::wstring buf(size + 1, L'\0');
        va_list args;
        va_start(args, format);
        int n = std::vswprintf(buf.data(), buf.size(), ported.c_str(), args);
        va_end(args);
        // A negative n means the text did not fit in the buffer.
        if (n >= 0 && static_cast<size_t>(n) <= size) {
            buf.resize(static_cast<size_t>(n));
            return buf;
        }
    }
    return {};
}

int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

namespace {

template <class Text>
bool ParseInt(const Text& text, int* value)
{
    *value = 0;
    if (text.empty())
        return false;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-') {
        negative = true;
        i = 1;
    }
    // The magnitude is built unsigned and negated with 0u - v, so "-5" becomes 4294967291, which
    // converts to -5.
    std::uint32_t v = 0;
    bool hex = false;
    int digits = 0;
    for (; i < text.size(); ++i) {
        const wchar_t c = static_cast<wchar_t>(static_cast<typename Text::value_type>(text[i]));
        // Hex is recognised only at index 1, after a leading "0" and with no sign: "0x1F" gives
        // 31, while "-0x1F" fails at the "x".
        if (i == 1 && !negative && !hex && v == 0 && (c == L'x' || c == L'X')) {
            hex = true;
            digits = 0;
            continue;
        }
        int d = hex ? HexDigit(c) : (c >= L'0' && c <= L'9' ? c - L'0' : -1);
        if (d < 0)
            return false;
        // Unsigned arithmetic wraps at 2^32 instead of overflowing, so "4294967295" gives -1.
        v = v * (hex ? 16u : 10u) + static_cast<std::uint32_t>(d);
        ++digits;
    }
    // A sign or prefix with no digits behind it is no number.
    if (digits == 0)
        return false;
    *value = static_cast<int>(negative ? 0u - v : v);
    return true;
}

}  // namespace

bool StringToInt(const std::string& text, int* value) { return ParseInt(text, value); }
bool WideStringToInt(const std::wstring& text, int* value) { return ParseInt(text, value); }

bool WideStringToDouble(const std::wstring& text, double* value)
{
    *value = 0;
    if (text.empty())
        return false;
    size_t i = 0;
    bool negative = text[0] == L'-';
    if (negative)
        i = 1;
    double v = 0, factor = 0;
    int digits = 0;
    bool fraction = false;
    for (; i < text.size(); ++i) {
        wchar_t c = text[i];
        // Only the first "." starts the fraction; a second one fails the digit check.
        if (c == L'.' && !fraction) {
            fraction = true;
            factor = 0.1;
            continue;
        }
        if (c < L'0' || c > L'9')
            return false;
        if (fraction) {
            // Each fraction digit is scaled by a factor that shrinks tenfold: "2.75" adds 0.7 and
            // then 0.05 to 2.
            v += (c - L'0') * factor;
            factor *= 0.1;
        } else {
            v = v * 10 + (c - L'0');
        }
        ++digits;
    }
    // A lone "-" or "." has no digits and fails.
    if (digits == 0)
        return false;
    *value = negative ? -v : v;
    return true;
}

bool HexStringToUInt(const std::string& text, std::uint32_t* value)
{
    *value = 0;
    std::uint32_t v = 0;
    for (char c : text) {
        int d = HexDigit(static_cast<unsigned char>(c));
        if (d < 0)
            return false;
        // Each digit shifts four bits in, so more than eight digits keep only the last eight: "1A"
        // gives 26.
        v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    *value = v;
    return true;
}

bool WideStringToIntList(const std::wstring& text, std::vector<int>* values)
{
    values->clear();
    size_t pos = 0;
    for (;;) {
        // wcstol in base 10: white space, sign, digits; clamped to the 32-bit range.
        size_t i = pos;
        while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
            ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
            negative = text[i++] == L'-';
        long long v = 0;
        for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
            v = std::min<long long>(v * 10 + (text[i] - L'0'), 0x80000000LL);
        v = negative ? -v : v;
        values->push_back(static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX)));
        // The next value starts after the comma found from the start of this one, so any text
        // after the digits is skipped. A value with no digits gives 0, an empty text gives {0},
        // and the result is always true.
        size_t comma = text.find(L',', pos);
        if (comma == std::wstring::npos)
            break;
        pos = comma + 1;
    }
    return true;
}

}  // namespace Kit
