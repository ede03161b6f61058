#pragma once
// The current language code of the GUI layer, which localised resource paths and texts follow.
#include <string>

namespace velto::kit {

// "en" until the application sets the code of its publisher document.
std::string language();
// The code names folders ("data/<code>/"), so only letters, digits, "-" and "_" are taken (at
// most 32 of them); another text is refused with a log line and the code stays as it was.
bool set_language(const std::string& code);
// Whether a code was set since the start (or since reset_language).
bool language_set();
// Back to "en", not set (tests).
void reset_language();

}  // namespace velto::kit
