#pragma once
// The C-style file functions through which every data file is opened: they use the published
// archive layer (pak_interface.h), so a name is read from a mounted archive when one holds it and
// from the disk otherwise; with no layer published they work on the disk alone.
#include "kit/pak/pak_interface.h"

using paklib::PakFile;

PakFile* pak_fopen(const char* name, const char* mode);
int pak_fclose(PakFile* file);
// origin: 0 start, 1 current, 2 end.
int pak_fseek(PakFile* file, int offset, int origin);
// -1 for a position beyond what an int holds.
int pak_ftell(PakFile* file);
// The length of the open file in bytes, whatever its size: an archive entry's size, a disk file's
// size; -1 when it cannot be told (no regular file, a handle whose archive was withdrawn). Readers
// of whole files weigh a file with it before they read it.
std::int64_t pak_flength(PakFile* file);
// Number of whole elements read.
int pak_fread(void* buffer, int elemSize, int count, PakFile* file);
// Next byte 0..255, or -1 at the end.
int pak_fgetc(PakFile* file);
// Next 16-bit unit in little-endian order, 0xFFFF at the end.
std::uint16_t pak_fgetwc(PakFile* file);
int pak_ungetc(int c, PakFile* file);
char* pak_fgets(char* buffer, int size, PakFile* file);
int pak_feof(PakFile* file);
bool pak_file_exists(const char* name);
// A search handle goes back to pak_find_next_file / pak_find_close only.
HANDLE pak_find_first_file(const char* pattern, WIN32_FIND_DATAA* data);
bool pak_find_next_file(HANDLE search, WIN32_FIND_DATAA* data);
bool pak_find_close(HANDLE search);
