#pragma once
// Paths and folders: the executable's and the temporary folder, special folders, splitting,
// creating and removing folders, and the opener that places a file in the first folder that
// accepts it.
#include "velto/files/path_buffer.h"

#include <cstdint>
#include <string_view>

namespace velto {

class File;

// The temporary folder (ending with "/"); returns its length.
std::int32_t temp_path(PathBuffer& buffer);
// The executable's full path; 0 and an empty buffer when it cannot be obtained.
std::int32_t module_path(PathBuffer& buffer);
// The narrow (UTF-8) form of a wide path; there are no short names here.
PathBuffer short_path(const WPathBuffer& wide);
// A special folder by its identifier (26: application data); empty on failure.
PathBuffer special_folder_path(int csidl);
PathBuffer app_data_path();

// Folder (without the last separator), stem and extension (from the last dot of the name).
struct SplitPath {
    std::string_view folder;
    std::string_view stem;
    std::string_view extension;
};
SplitPath split_path(const char* begin, const char* end);
SplitPath split_path(std::string_view path);

// Creates every missing folder of the path's folder part; the text after the last separator
// is a file name and ignored, so a folder path must end with a separator.
bool create_directories(const char* path);
bool create_directories(std::string_view path);
// Deletes a folder with everything below it (read-only files too).
bool remove_tree(const char* path);

// Opens the file in the first folder that accepts it: the name's own folder, else the
// executable's folder; for writing then the application-data fallback folder, the temporary
// folder and ".". An existing file about to be rewritten is kept as "<stem>.prev<ext>"; a file
// that cannot be created is tried under unique names "<stem>_<n><ext>" (n in base 36).
bool open_with_fallback(File& file, const char* name, int mode);
// The folder that takes files the program folder refuses: the application-data folder plus
// "/Veltomark/Petalines/".
std::string fallback_folder();

// Ticks per second of the performance counter.
std::int64_t performance_frequency();

}  // namespace velto
