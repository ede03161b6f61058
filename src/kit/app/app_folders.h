#pragma once
// The application-data folders and the system version tests of the framework.
#include <string>

namespace Kit {

// Stores the folder with a trailing "/" added unless it ends with "/" or "\" (only on systems
// newer than version 5, which this platform always is).
void SetAppDataFolder(const std::string& folder);
std::string GetAppDataFolder();
// The maker-and-product sub-folder of the all-users folder, e.g. "\Veltomark\Petalines".
void SetCommonAppDataSubfolder(const std::string& subfolder);
// The all-users application-data folder ($XDG_DATA_HOME or ~/.local/share, created when
// missing) followed directly by the sub-folder, "\" written as "/"; computed once. Empty while
// no sub-folder is set or when the folder cannot be found.
std::string GetCommonAppDataFolder();

// The system family tests: this platform answers as an NT-family system newer than version 5.
bool IsWin9x();
bool IsVistaOrLater();

}  // namespace Kit
