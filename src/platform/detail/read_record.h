#pragma once
// What the file layer tells the record of saved files (platform/saved_files.h).
#include <sys/stat.h>

namespace platform {

// A regular file opened for reading at the path (as opened; `st` is what was opened): at a name the
// record watches, the file the game read there is the game's to write over again.
void note_file_read(const char* path, const struct stat& st);

// No file found at the path (as spelled, its case already looked up) by an open for reading: see
// note_missing_file (platform/saved_files.h).
void note_file_missing(const char* path);

}  // namespace platform
