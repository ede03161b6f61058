#pragma once
// The files a run keeps for the player (progress, scores, settings, caches): whole-file
// replacement that never leaves a half-written file in place, the setting aside of a damaged file
// as "<file>.bad", and a record of what went wrong with them, which the game reads to tell the
// player once.
//
// The record is the process's, begun anew by each application, and may be written from any thread.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Writes the bytes to "<path>.tmp", flushes them to the disk, renames the temporary file over the
// path and flushes the folder's entry too, so a crash leaves the old file or the new one, never a
// cut or zero-filled one. The folders on the way are made. The temporary file is made anew,
// whatever a killed save left at its name (a link there is removed, never written through). A
// symbolic link at the path itself is kept: the file it names is replaced, through a temporary
// file beside that one. False, with the old file untouched and no temporary file left, when any
// step fails.
bool replace_file(const std::string& path, std::string_view bytes);

// Writes the bytes into a new file made as create_fresh_file does (platform/files.h) and flushes
// them to the disk; false, with no file left, on failure.
bool write_fresh_file(const std::string& path, std::string_view bytes);

// Renames a damaged file to "<path>.bad" (replacing an older one) and records it; false when it
// cannot be moved (it is recorded all the same: the player's data there was not read). A symbolic
// link at the path is kept and the file it names set aside beside that file.
bool set_aside_damaged_file(const std::string& path);

// Records a file of the player's that could not be written this run.
void note_unwritten_file(const std::string& path);

struct SavedFileTroubles {
    std::vector<std::string> damaged;    // set aside as "<file>.bad", in the order found
    std::vector<std::string> unwritten;  // could not be written, in the order found
    bool empty() const { return damaged.empty() && unwritten.empty(); }
};

// What was recorded since the last call (each file once), and forgets it.
SavedFileTroubles take_saved_file_troubles();

// Starts the record afresh, the files already told included: a run is an application's life, and
// one application made after another (as tests make them) hears nothing of the earlier one's files.
void start_saved_file_record();

}  // namespace platform
