#pragma once
// Well-known folders. Folder results end with "/" where noted.
#include <string>

namespace platform {

// Full path of the running executable (/proc/self/exe); empty when it cannot be read.
std::string module_path();
// Makes module_path() report the given path (for tests); an empty path restores the real one.
void override_module_path(const std::string& path);
// $TMPDIR or /tmp, ending with "/".
std::string temp_folder();

// Special-folder identifiers the code asks for (the CSIDL values).
constexpr int csidl_appdata = 26;
constexpr int csidl_local_appdata = 28;
constexpr int csidl_common_appdata = 35;
// The application-data folders are $XDG_DATA_HOME (default ~/.local/share), without a trailing
// "/"; without either, "<temporary folder>petalines-data-<user id>", so that settings, demos and
// the other per-user files stay together. Other identifiers give an empty string.
std::string special_folder(int csidl);

}  // namespace platform
