/*
 * Keeps one process-wide language code behind a mutex, starting as "en" and not set. set_language
 * checks the text before taking the lock, so a refused code changes neither the code nor the set
 * flag.
 */
#include "velto/kit/text/language.h"

#include "velto/log/log.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace velto::kit {

namespace {

struct Current {
    std::mutex lock;
    std::string code = "en";
    bool set = false;
};

Current& current()
{
    static Current instance;
    return instance;
}

}  // namespace

std::string language()
{
    std::lock_guard<std::mutex> guard(current().lock);
    return current().code;
}

bool set_language(const std::string& code)
{
    // Empty or longer than 32 characters fails before the character test; the cast keeps negative
    // char values away from isalnum.
    const bool plain = !code.empty() && code.size() <= 32 && std::all_of(code.begin(), code.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
    if (!plain) {
        log_line(warning_log, "Language code refused: \"") << code << "\"" << std::endl;
        return false;
    }
    std::lock_guard<std::mutex> guard(current().lock);
    current().code = code;
    current().set = true;
    return true;
}

bool language_set()
{
    std::lock_guard<std::mutex> guard(current().lock);
    return current().set;
}

void reset_language()
{
    std::lock_guard<std::mutex> guard(current().lock);
    current().code = "en";
    current().set = false;
}

}  // namespace velto::kit
