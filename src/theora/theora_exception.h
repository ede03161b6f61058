#pragma once
// The player's exception: a message with the source file and line where it was raised.
#include <stdexcept>
#include <string>

class _TheoraGenericException : public std::exception {
public:
    _TheoraGenericException(const std::string& message, const std::string& source_file, int line);

    // "[file:line] - message", with "type: " before it when a type name is set.
    virtual std::string full_text() const;
    virtual std::string message() const { return message_; }
    const char* what() const noexcept override { return text_.c_str(); }

    std::string message_;
    std::string source_file_;
    std::string type_name_;
    int line_ = 0;

private:
    std::string text_;
};

#define THEORA_THROW(message) throw _TheoraGenericException(message, __FILE__, __LINE__)
