#pragma once
// Text helpers of the framework: narrow/wide conversion (narrow text is UTF-8), case, trimming,
// printf-style formatting and number parsing. Numbers are formatted and parsed the same way
// whatever locale the process runs in. Nothing here throws; failures show in the results.
#include "platform/win32/windows_types.h"

#include <string>
#include <vector>

namespace Kit {

// UTF-8 to wide; a byte that starts no valid sequence becomes the character of its value.
std::wstring StringToWString(const std::string& text);
// Wide to UTF-8; a text holding a character that has no UTF-8 form gives an empty string.
std::string WStringToString(const std::wstring& text);
std::wstring StringToUpper(const std::wstring& text);
// ASCII letters only, so UTF-8 sequences pass unchanged.
std::string StringToLower(const std::string& text);
std::string Trim(const std::string& text);
// 1234567 -> "1,234,567"; a negative number gives an empty string.
std::wstring GroupThousands(int value);
// The name of a Direct3D result code ("D3DERR_DEVICELOST", ...), "Unknown" for others.
std::string GetDXErrorString(HRESULT result);

// printf formatting in the "C" locale. Wide formats take the Windows meaning of the
// conversions: %s and %c are wide, %S, %C, %hs and %hc narrow, %ls and %lc wide.
std::string StringPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::wstring WStringPrintf(const wchar_t* format, ...);

// Decimal with an optional leading "-", or hexadecimal after "0x"/"0X"; 32-bit wrap-around.
// False (and 0) for an empty text or any other character.
bool StringToInt(const std::string& text, int* value);
bool WideStringToInt(const std::wstring& text, int* value);
// Optional "-", digits, optionally "." and digits; no exponent.
bool WideStringToDouble(const std::wstring& text, double* value);
// The value of a hexadecimal digit (either case), -1 for any other character.
int HexDigit(wchar_t c);
// Hexadecimal digits only; an empty text is 0.
bool HexStringToUInt(const std::string& text, std::uint32_t* value);
// "1, 2,3" -> {1, 2, 3}: each value as by wcstol, the next one after the next ",".
bool WideStringToIntList(const std::wstring& text, std::vector<int>* values);

}  // namespace Kit
