#pragma once
// One configuration value, kept as text and converted on access. Numbers are read and written
// in the C format whatever the locale: the whole text must be the number.
#include <string>

namespace velto::kit {

class ConfigAttribute {
public:
    ConfigAttribute() = default;
    explicit ConfigAttribute(std::string text) : text_(std::move(text)) {}

    const std::string& text() const { return text_; }
    void set_text(std::string text) { text_ = std::move(text); }

    // An optional sign and decimal digits; std::domain_error "Cannot convert value to Int"
    // otherwise (also out of range).
    explicit operator int() const;
    // An optional sign and decimal digits; "-n" is n negated modulo 2 to the 32 ("-1" is
    // 4294967295). std::domain_error "Cannot convert value to UInt" otherwise.
    explicit operator unsigned int() const;
    // A decimal float with an optional exponent, "nan", "inf" or "infinity" (any case), with an
    // optional sign; std::domain_error "Cannot convert value to float" otherwise.
    explicit operator float() const;

    // Decimal for the integers; "%.9g" for floats ("nan", "-nan", "inf", "-inf").
    ConfigAttribute& operator=(int value);
    ConfigAttribute& operator=(unsigned int value);
    ConfigAttribute& operator=(float value);

    // True for exactly "true" or "1".
    bool to_bool() const { return text_ == "true" || text_ == "1"; }
    // "true" or "false".
    static ConfigAttribute from_bool(bool value) { return ConfigAttribute(value ? "true" : "false"); }

private:
    std::string text_;
};

// The texts the attribute conversions write, and their strict readers, which the demo
// synchronisation of configuration values shares. The readers answer false for a text that is
// not wholly the number.
std::string config_text(int value);
std::string config_text(unsigned int value);
std::string config_text(float value);
bool parse_config_number(const std::string& text, int& value);
bool parse_config_number(const std::string& text, unsigned int& value);
bool parse_config_number(const std::string& text, float& value);

}  // namespace velto::kit
