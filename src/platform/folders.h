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

// A folder of one user in a place others share (the temporary folder): made with mode 0700 when
// it is missing (the folder above must exist), and used only when it is a real folder, not a
// link, owned by `owner` and closed to group and others, as the runtime folder of a session must
// be. Another user who made it first would read and steer what is kept in it. One of the owner's
// that others may read but not write (an earlier build made it 0755) holds nothing of anybody
// else's: it is made private in place, with a line on the standard error, and used. Empty when it
// may be used; else why not, for the player: for a folder others may write, with the chmod
// command that makes it private and keeps what is in it.
std::string make_private_folder(const std::string& folder, unsigned owner);
// The same for a folder of this process's user.
std::string make_private_folder(const std::string& folder);

// Special-folder identifiers the code asks for (the CSIDL values).
constexpr int csidl_appdata = 26;
constexpr int csidl_local_appdata = 28;
constexpr int csidl_common_appdata = 35;
// The application-data folders are $XDG_DATA_HOME (default ~/.local/share), without a trailing
// "/"; without either, "<temporary folder>petalines-data-<user id>", made private to the user
// (make_private_folder), so that settings, demos and the other per-user files stay together.
// Empty when that folder cannot be used (data_folder_problem() tells why); other identifiers also
// give an empty string.
std::string special_folder(int csidl);
// Why the application-data folder cannot be used, in a sentence for the player; empty when it can.
std::string data_folder_problem();

}  // namespace platform
