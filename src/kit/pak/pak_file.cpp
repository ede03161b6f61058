/*
 * Each pak_ function asks for the published archive layer and, when there is one, passes the call
 * to it unchanged. With none, it works on the handle's disk stream through stdio, or on the name
 * through the Win32 file calls. A handle opened through the layer may carry an archive entry and
 * no stream. Once the layer is withdrawn, such a handle has nothing to act on, so the stream calls
 * answer as at an error or at the end (-1, EOF, 0 or 0xFFFF). pak_flength reads the handle itself
 * instead of delegating.
 */
#include "kit/pak/pak_file.h"

#include <sys/stat.h>

#include <cstdio>

using paklib::get_pak_interface;

namespace {
// The disk stream of a handle, or null for an archive handle whose interface has been withdrawn
// (such a handle can only be refused).
FILE* DiskStream(PakFile* file) { return file ? file->mStream : nullptr; }
}  // namespace

// With no layer published, every name and every mode opens on the disk.
PakFile* pak_fopen(const char* name, const char* mode)
{
    if (auto* pak = get_pak_interface())
        return pak->Open(name, mode);
    return paklib::OpenOnDisk(name, mode);
}

int pak_fclose(PakFile* file)
{
    if (auto* pak = get_pak_interface())
        return pak->Close(file);
    if (!file)
        return EOF;
    // A handle with no stream, such as an archive handle after withdrawal, is still freed; EOF
    // then reports that nothing was closed.
    int result = file->mStream ? std::fclose(file->mStream) : EOF;
    delete file;
    return result;
}

int pak_fseek(PakFile* file, int offset, int origin)
{
    if (auto* pak = get_pak_interface())
        return pak->Seek(file, offset, origin);
    FILE* stream = DiskStream(file);
    return stream ? std::fseek(stream, offset, origin) : -1;
}

int pak_ftell(PakFile* file)
{
    if (auto* pak = get_pak_interface())
        return pak->Tell(file);
    FILE* stream = DiskStream(file);
    return stream ? paklib::TellOnDisk(stream) : -1;
}

std::int64_t pak_flength(PakFile* file)
{
    if (!file)
        return -1;
    // An entry's size is given only while a layer is published; after withdrawal such a handle
    // reports -1.
    if (file->mEntry)
        return get_pak_interface() ? file->mEntry->mSize : -1;
    struct stat info {};
    // Pipes, sockets and devices report -1, since only a regular file has a size that fstat can
    // give.
    if (!file->mStream || ::fstat(fileno(file->mStream), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return static_cast<std::int64_t>(info.st_size);
}

int pak_fread(void* buffer, int elemSize, int count, PakFile* file)
{
    if (auto* pak = get_pak_interface())
        return pak->Read(buffer, elemSize, count, file);
    FILE* stream = DiskStream(file);
    // Non-positive sizes read nothing and return 0 before fread sees them.
    if (!stream || elemSize <= 0 || count <= 0)
        return 0;
    return static_cast<int>(std::fread(buffer, static_cast<size_t>(elemSize), static_cast<size_t>(count), stream));
}

int pak_fgetc(PakFile* file)
{
    if (auto* pak = get_pak_interface())
        return pak->GetChar(file);
    FILE* stream = DiskStream(file);
    return stream ? std::fgetc(stream) : EOF;
}

std::uint16_t pak_fgetwc(PakFile* file)
{
    if (auto* pak = get_pak_interface())
        return pak->GetWideChar(file);
    FILE* stream = DiskStream(file);
    return stream ? paklib::ReadWideUnit(stream) : 0xFFFF;
}

int pak_ungetc(int c, PakFile* file)
{
    if (auto* pak = get_pak_interface())
        return pak->UngetChar(c, file);
    FILE* stream = DiskStream(file);
    return stream ? std::ungetc(c, stream) : EOF;
}

char* pak_fgets(char* buffer, int size, PakFile* file)
{
    if (auto* pak = get_pak_interface())
        return pak->GetLine(buffer, size, file);
    FILE* stream = DiskStream(file);
    return stream ? std::fgets(buffer, size, stream) : nullptr;
}

int pak_feof(PakFile* file)
{
    if (auto* pak = get_pak_interface())
        return pak->AtEnd(file);
    FILE* stream = DiskStream(file);
    return stream ? std::feof(stream) : 1;
}

bool pak_file_exists(const char* name)
{
    if (auto* pak = get_pak_interface())
        return pak->FileExists(name);
    // The name is used as given, and a directory counts as existing too.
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
    return FindNextFileA(search, data) != FALSE;
}

bool pak_find_close(HANDLE search)
{
    if (auto* pak = get_pak_interface())
        return pak->FindClose(search);
    return FindClose(search) != FALSE;
}
