/*
 * Converts configuration text to and from int, unsigned int and float with std::from_chars and
 * std::to_chars, which ignore the locale. The parse_config_number readers strip one leading plus
 * and demand that the whole text be consumed. The ConfigAttribute conversions wrap those readers
 * and raise a domain error on failure. The assignments store whatever text config_text writes.
 */
#include "velto/kit/config/config_attribute.h"

#include "velto/errors/exception.h"

#include <charconv>
#include <cstdint>
#include <system_error>

namespace velto::kit {

namespace {

// A "+" before a digit (or a point) is allowed, as by the stream readers; from_chars takes none.
std::string_view without_plus(std::string_view text)
{
    // Only one plus is removed, so "++5" and "+-5" keep theirs and the readers' first-character
    // test rejects them. A lone "+" is kept and fails as well.
    if (text.size() > 1 && text[0] == '+' && text[1] != '+' && text[1] != '-')
        text.remove_prefix(1);
    return text;
}

template <typename T, typename... Format>
bool parse_whole(std::string_view text, T& value, Format... format)
{
    if (text.empty())
        return false;
    // Parsing into a temporary leaves the caller's value untouched on any failure, out of range
    // included.
    T parsed{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed, format...);
    // Trailing text fails the parse: "12abc" or "12 " is rejected rather than read as 12.
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    value = parsed;
    return true;
}

template <typename T, typename... Format>
std::string to_text(T value, Format... format)
{
    // 64 characters hold any int or unsigned value, and any float at nine significant digits.
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, format...);
    if (error != std::errc())
        raise_domain_error(throw_location{__FILE__, __LINE__, "velto::kit::ConfigAttribute::operator ="},
                           "Cannot convert value to string");
    return std::string(buffer, end);
}

template <typename T>
T convert(const std::string& text, const char* function, const char* message)
{
    T value{};
    if (!parse_config_number(text, value))
        raise_domain_error(throw_location{__FILE__, __LINE__, function}, message);
    return value;
}

}  // namespace

bool parse_config_number(const std::string& text, int& value)
{
    const std::string_view digits = without_plus(text);
    // The check for '+' rejects the texts that without_plus left alone. A '-' passes on to
    // from_chars, which accepts it for int, so "-5" gives -5.
    return !digits.empty() && digits[0] != '+' && parse_whole(digits, value, 10);
}

bool parse_config_number(const std::string& text, unsigned int& value)
{
    std::string_view digits = without_plus(text);
    // The minus is taken off here because from_chars rejects a sign for unsigned types. A second
    // sign, as in "--1" or "-+1", is refused at the next test.
    const bool negative = !digits.empty() && digits[0] == '-';
    if (negative)
        digits.remove_prefix(1);
    if (digits.empty() || digits[0] == '+' || digits[0] == '-')
        return false;
    std::uint32_t magnitude = 0;
    if (!parse_whole(digits, magnitude, 10))
        return false;
    // Unsigned negation wraps: "-0" gives 0 and "-4294967295" gives 1. A magnitude above
    // 4294967295 has already failed as out of range.
    value = negative ? 0u - magnitude : magnitude;
    return true;
}

bool parse_config_number(const std::string& text, float& value)
{
    const std::string_view number = without_plus(text);
    // The general format takes both fixed and scientific forms, such as "1.5" and "2e3".
    return !number.empty() && number[0] != '+' && parse_whole(number, value, std::chars_format::general);
}

std::string config_text(int value) { return to_text(value); }
std::string config_text(unsigned int value) { return to_text(value); }
// Nine significant digits are enough for any float to read back to the same value.
std::string config_text(float value) { return to_text(value, std::chars_format::general, 9); }

ConfigAttribute::operator int() const
{
    return convert<int>(text_, "velto::kit::ConfigAttribute::operator int", "Cannot convert value to Int");
}

ConfigAttribute::operator unsigned int() const
{
    return convert<unsigned int>(text_, "velto::kit::ConfigAttribute::operator unsigned int",
                                 "Cannot convert value to UInt");
}

ConfigAttribute::operator float() const
{
    return convert<float>(text_, "velto::kit::ConfigAttribute::operator float", "Cannot convert value to float");
}

ConfigAttribute& ConfigAttribute::operator=(int value)
{
    text_ = config_text(value);
    return *this;
}

ConfigAttribute& ConfigAttribute::operator=(unsigned int value)
{
    text_ = config_text(value);
    return *this;
}

ConfigAttribute& ConfigAttribute::operator=(float value)
{
    text_ = config_text(value);
    return *this;
}

}  // namespace velto::kit
