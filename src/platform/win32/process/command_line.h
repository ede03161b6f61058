#pragma once
// The command line as one text, as the program's own start-up code reads it: the program path
// and the arguments, separated by blanks; an argument that holds a blank or a tab (or is empty)
// is put in double quotes.
#include "platform/win32/windows_types.h"

#include <string>
#include <vector>

// The command line of the process. Until platform::set_command_line is called it is rebuilt from
// the process's own argument list.
LPSTR GetCommandLineA();

namespace platform {

// Rebuilds the command line from an argument list (the program path first).
void set_command_line(const std::vector<std::string>& args);
void set_command_line(int argc, char** argv);
// Uses the text as it stands (tests of malformed lines).
void set_command_line_text(const std::string& text);
// Back to the process's own argument list.
void reset_command_line();
// The text for an argument list.
std::string join_command_line(const std::vector<std::string>& args);

}  // namespace platform
