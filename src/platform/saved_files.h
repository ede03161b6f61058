#pragma once
// The files a run keeps for the player (progress, scores, settings, caches): whole-file
// replacement that never leaves a half-written file in place, the setting aside of a damaged file
// as "<file>.bad" (or the next free name), and a record of what went wrong with them, which the
// game reads to tell the player once, and again after the file has been saved in between.
//
// Only regular files are read, replaced or set aside: a name that reaches anything else (a folder,
// a pipe, a device, a loop of links) is left as it is, and the file is not saved while it stands.
// Nor is a file the game never read ever set aside or written over. Once a read or a save has met
// such a thing at a name, or a damaged file there that cannot be set aside, one rule holds for the
// name: a regular file there is written over only when it is the file the game last read there
// (the player's copy put back is left as it is until the game reads it, and the next start does),
// and a name that nothing stands at is written again. A file behind the player's link into a
// folder that is not there (a disk not connected) is not written, nor is any folder made there;
// when the game looked for it then and did not find it, the same rule holds for its name once the
// place is back.
//
// The record is the process's, begun anew by each application, and may be written from any thread.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Writes the bytes to "<path>.tmp", flushes them to the disk, renames the temporary file over the
// path and flushes the folder's entry too, so a crash leaves the old file or the new one, never a
// cut or zero-filled one. The folders on the way are made. The temporary file is made anew,
// whatever a killed save left at its name (a link there is removed, never written through; an
// empty folder there is removed, one with anything in it stays and the save fails). A symbolic link
// at the path itself is kept: the file it names is replaced, through a temporary file beside that
// one. Refused when the path reaches no regular file that may be replaced (see above): at a name
// where something was met, a file the game has not read since (a damaged one the game read is set
// aside first, once one of its names is free, and the save goes on). False, with the old file
// untouched, no temporary file left and errno telling why (EEXIST for a refusal), when any step
// fails; the record learns whether it found no room, and a save that works makes the troubles told
// of the file past, for every file they were told of.
bool replace_file(const std::string& path, std::string_view bytes);

// Writes the bytes into a new file made as create_fresh_file does (platform/files.h) and flushes
// them to the disk; false, with no file left and errno telling why, on failure.
bool write_fresh_file(const std::string& path, std::string_view bytes);

// Sets a damaged file aside, so that the next save does not destroy what it held (at a name where
// something was met, only the file the game last read there): renames it to
// the first free name of "<path>.bad", "<path>.bad.1" ... "<path>.bad.9", never over anything
// standing there (bytes set aside before are kept too). A symbolic link at the path is kept and the
// file it names set aside beside that file. Returns the name that now holds the bytes, recorded as
// damaged. Empty when the file is not set aside: when it is missing nothing is recorded; otherwise
// (no regular file there, none of the ten names free, a folder that takes no new names) it is left
// whole, refused by replace_file until what keeps it there is gone, and recorded as a file that
// cannot be written, with "<path>.bad" as what stands in the way (nothing when the folder refuses).
std::string set_aside_damaged_file(const std::string& path);

// The names a damaged file may be kept under, in the order they are taken: n = 0 gives
// "<path>.bad", n = 1 ... 9 give "<path>.bad.1" ... "<path>.bad.9".
inline constexpr int kept_copy_names = 10;
std::string kept_copy_name(const std::string& path, int n);

// Records a file of the player's that could not be written this run, with what stands in the way
// of writing it, or whether its last save found no room.
void note_unwritten_file(const std::string& path);

// A file of the player's the game looked for and did not find: when a link on its way leads into a
// folder that is not there, the name is watched (see above), so that the file the disk brings
// back is not written over before a start reads it.
void note_missing_file(const char* path);

// Whether a save of the file would leave what stands at its name as it is because it is a saved
// file the game has not read there, at a name watched as above (the player's copy put back, a file
// a disk brought back): the game's own copy is not to be written over it before it is read.
bool left_until_read(const std::string& path);

struct SavedFileTrouble {
    std::string file;     // the file as the system spells it, in full (so are the names below)
    std::string kept_as;  // damaged: the file that now holds its bytes
    // Could not be written: what stands where the game must write (a folder, a pipe, a loop of
    // links, a link to something that is no file, a damaged file with no name left to keep it
    // under), for the player to remove or rename. Empty when the folder refuses the game or the
    // disk is full, or when the file lies behind a link to a place that cannot be reached.
    std::string in_the_way;
    // Could not be written for want of room on the disk (or in the player's quota): the game saves
    // again once there is some.
    bool out_of_room = false;
    // Could not be written because a link on its way (at its name or at a folder) leads into a
    // folder that is not there: where the link leads the file, for the player to connect the disk
    // that holds it, or mend or remove the link.
    std::string unreachable;
    // The place behind that link is back, and a saved file the game has not read stands at the
    // file's name (one the disk brought back): it is left as it is until the game reads it.
    bool found = false;
};

struct SavedFileTroubles {
    std::vector<SavedFileTrouble> damaged;    // set aside, in the order found
    std::vector<SavedFileTrouble> unwritten;  // could not be written, in the order found
    // Files told as unwritten that have been saved since (a trouble of theirs that follows is new).
    std::vector<std::string> saved_again;
    bool empty() const { return damaged.empty() && unwritten.empty() && saved_again.empty(); }
};

// What was recorded since the last call (each damaged name once; each trouble of a file that
// cannot be written once until a save shows the trouble past: the file's own save, or that of
// another file the same trouble was told of), and forgets it.
SavedFileTroubles take_saved_file_troubles();

// Starts the record afresh, the files already told and the files left in place included: a run is
// an application's life, and one application made after another (as tests make them) hears
// nothing of the earlier one's files.
void start_saved_file_record();

}  // namespace platform
