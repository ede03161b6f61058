#pragma once
// Splitting the program's command line into name/value parameters ("-name=value", quotes keep
// blanks together). The application's switches act on the parameters (KitAppBase).
#include <boost/function.hpp>

#include <string>

namespace Kit {

// The argument text of a command line: everything after the first blank that follows the program
// path (a path in double quotes ends at its closing quote). False when there is no argument text,
// also when the quoted program path has no closing quote.
bool GetCommandLineArguments(const std::string& command_line, std::string& arguments);

// Splits argument text into parameters, calling `handle(name, value)` for each one in order:
// a blank outside quotes or a closing quote ends a parameter, the first "=" starts the value
// (no "=" is ever kept), a parameter without a name is dropped.
void SplitCmdLineParams(const std::string& text,
                        const boost::function<void(const std::string&, const std::string&)>& handle);

// A file name that is used as it stands rather than placed in the application-data folder:
// a drive ("C:..."), a "\" as third character ("..\x" style), or a path from the root ("/...").
bool IsAbsoluteFileName(const std::string& name);

}  // namespace Kit
