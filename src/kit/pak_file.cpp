/*
 * Gives the pak_ file calls their behaviour. Each call is handed to the published interface when
 * there is one. Otherwise it works on the disk directly, through the stdio call on the file's
 * mStream or the Win32 A call for existence tests and folder searches. The choice is made anew on
 * every call.
 */
#include "kit/pak_file.h"

#include <cstdio>

using paklib::get_pak_interface;

PakFile* pak_fopen(const char* name, const char* mode)
{
    if (auto* pak = get_pak_interface())
        return pak->Open(name, mode);
    // Gives a new disk PakFile, or null when fopen fails.
    return paklib::OpenOnDisk(name, mode);
}

int pak_fclose(PakFile* file)
{
    if (auto* pak = get_pak_interface())
        return pak->Close(file);
    // On the disk path a null file gives EOF. The other disk branches dereference file, so they
    // need a non-null one.
    if (!file)
        return EOF;
    int result = std::fclose(file->mStream);
    // Frees the PakFile that OpenOnDisk allocated, whatever fclose returned.
    delete file;
    return result;
}

int pak_fseek(PakFile* file, int offset, int origin)
{
    if (auto* pak = get_pak_interface())
        return pak->Seek(file, offset, origin);
    return std::fseek(file->mStream, offset, origin);
}

int pak_ftell(PakFile* file)
{
    if (auto* pak = get_pak_interface())
        return pak->Tell(file);
    return static_cast<int>(std::ftell(file->mStream));
}

int pak_fread(void* buffer, int elemSize, int count, PakFile* file)
{
    if (auto* pak = get_pak_interface())
        return pak->Read(buffer, elemSize, count, file);
    // Returns before the size_t casts could turn a negative size or count into a huge one.
    if (elemSize <= 0 || count <= 0)
        return 0;
    return static_cast<int>(std::fread(buffer, static_cast<size_t>(elemSize), static_cast<size_t>(count), file->mStream));
}

int pak_fgetc(PakFile* file)
{
    if (auto* pak = get_pak_interface())
        return pak->GetChar(file);
    return std::fgetc(file->mStream);
}

std::uint16_t pak_fgetwc(PakFile* file)
{
    if (auto* pak = get_pak_interface())
        return pak->GetWideChar(file);
    return paklib::ReadWideUnit(file->mStream);
}

int pak_ungetc(int c, PakFile* file)
{
    if (auto* pak = get_pak_interface())
        return pak->UngetChar(c, file);
    return std::ungetc(c, file->mStream);
}

char* pak_fgets(char* buffer, int size, PakFile* file)
{
    if (auto* pak = get_pak_interface())
        return pak->GetLine(buffer, size, file);
    return std::fgets(buffer, size, file->mStream);
}

int pak_feof(PakFile* file)
{
    if (auto* pak = get_pak_interface())
        return pak->AtEnd(file);
    return std::feof(file->mStream);
}

bool pak_file_exists(const char* name)
{
    if (auto* pak = get_pak_interface())
        return pak->FileExists(name);
    // A null name counts as missing, and so does any name that GetFileAttributesA cannot find.
    return name && GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES;
}

HANDLE pak_find_first_file(const char* pattern, WIN32_FIND_DATAA* data)
{
    if (auto* pak = get_pak_interface())
        return pak->FindFirstFile(pattern, data);
    return FindFirstFileA(pattern, data);
}

bool pak_find_next_file(HANDLE search, WIN32_FIND_DATAA* data)
{
    if (auto* pak = get_pak_interface())
        return pak->FindNextFile(search, data);
    // Turns the Win32 BOOL into a bool.
    return FindNextFileA(search, data) != FALSE;
}

bool pak_find_close(HANDLE search)
{
    if (auto* pak = get_pak_interface())
        return pak->FindClose(search);
    return FindClose(search) != FALSE;
}
