#pragma once
// The archive layer: data files are read out of mounted pak archives as if they lay on the disk,
// and a name that no archive holds is served from the disk. Every byte of an archive is stored
// XOR-ed with one key and descrambled as it is read.
//
// Archive file (little-endian, every byte scrambled):
//   uint32 magic 0xBAC04AC0, uint32 version 0,
//   entry records {uint8 flags (bit 7 clear), uint8 name length, name ("\"-separated),
//                  int32 size, FILETIME time}, ended by a flags byte with bit 7 set,
//   then the entries' data back to back in table order.
#include "platform/files/find_file.h"
#include "platform/files/mapped_file.h"
#include "platform/win32/windows_types.h"

#include <cstdint>
#include <cstdio>
#include <list>
#include <map>
#include <set>
#include <string>

namespace paklib {

constexpr std::uint32_t PAK_MAGIC = 0xBAC04AC0u;
constexpr std::uint8_t PAK_SCRAMBLE_KEY = 0xF7;

// One mounted archive: the file with its read-only mapping and view.
struct PakArchive {
    platform::MappedFile mFile;
};

struct PakEntry {
    PakArchive* mArchive = nullptr;
    std::string mName;  // as stored
    FILETIME mTime{};
    std::int32_t mStart = 0;  // offset of the data from the start of the archive file
    std::int32_t mSize = 0;
};

// An open file: an archive entry (mEntry set) or a disk stream.
struct PakFile {
    PakEntry* mEntry = nullptr;
    std::int32_t mPos = 0;
    FILE* mStream = nullptr;
};

// A folder search: archive phase while mDiskHandle is INVALID_HANDLE_VALUE, then the disk.
struct PakFindState {
    HANDLE mDiskHandle = INVALID_HANDLE_VALUE;
    std::string mLastKey;
    std::string mPattern;
    std::set<std::string> mReportedFolders;
};

class PakInterfaceBase {
public:
    virtual ~PakInterfaceBase();
    // Wide-name open: no archive supports it.
    virtual PakFile* Open(const wchar_t* name, const wchar_t* mode);
    virtual PakFile* Open(const char* name, const char* mode) = 0;
    virtual int Close(PakFile* file) = 0;
    virtual int Seek(PakFile* file, int offset, int origin) = 0;
    virtual int Tell(PakFile* file) = 0;
    virtual int Read(void* buffer, int elemSize, int count, PakFile* file) = 0;
    virtual int GetChar(PakFile* file) = 0;
    virtual std::uint16_t GetWideChar(PakFile* file) = 0;
    virtual int UngetChar(int c, PakFile* file) = 0;
    // Wide line read: reads nothing.
    virtual wchar_t* GetLine(wchar_t* buffer, int size, PakFile* file);
    virtual char* GetLine(char* buffer, int size, PakFile* file) = 0;
    virtual int AtEnd(PakFile* file) = 0;
    virtual bool FileExists(const char* name) = 0;
    virtual bool HasEntry(const char* name) = 0;
    virtual bool HasEntryAnyExtension(const char* name) = 0;
    virtual HANDLE FindFirstFile(const char* pattern, WIN32_FIND_DATAA* data) = 0;
    virtual bool FindNextFile(HANDLE search, WIN32_FIND_DATAA* data) = 0;
    virtual bool FindClose(HANDLE search) = 0;
};

class PakInterface : public PakInterfaceBase {
public:
    // Publishes itself (get_pak_interface) when no interface is published yet.
    PakInterface();
    // Unmaps every archive; withdraws the publication when it is this interface.
    ~PakInterface() override;
    PakInterface(const PakInterface&) = delete;
    PakInterface& operator=(const PakInterface&) = delete;

    // Mounts an archive. False, without a message, when the file cannot be mapped or has a
    // wrong magic or version; false with a log entry when its table or data do not fit the
    // file (nothing of such an archive is entered).
    bool AddPakFile(const std::string& path);

    using PakInterfaceBase::GetLine;
    using PakInterfaceBase::Open;
    PakFile* Open(const char* name, const char* mode) override;
    int Close(PakFile* file) override;
    int Seek(PakFile* file, int offset, int origin) override;
    int Tell(PakFile* file) override;
    int Read(void* buffer, int elemSize, int count, PakFile* file) override;
    int GetChar(PakFile* file) override;
    std::uint16_t GetWideChar(PakFile* file) override;
    int UngetChar(int c, PakFile* file) override;
    char* GetLine(char* buffer, int size, PakFile* file) override;
    int AtEnd(PakFile* file) override;
    bool FileExists(const char* name) override;
    bool HasEntry(const char* name) override;
    bool HasEntryAnyExtension(const char* name) override;
    HANDLE FindFirstFile(const char* pattern, WIN32_FIND_DATAA* data) override;
    bool FindNextFile(HANDLE search, WIN32_FIND_DATAA* data) override;
    bool FindClose(HANDLE search) override;

    std::list<PakArchive> mPakArchives;
    std::map<std::string, PakEntry> mEntries;  // by normalised upper-case name

private:
    bool FindInArchives(PakFindState* state, WIN32_FIND_DATAA* data);
};

// The table key of a name: upper-case, "\"-separated, runs of separators and "dir\.." folded,
// the current folder's prefix dropped from an absolute name.
std::string NormalizePakName(const std::string& name);

// Disk side shared by the interface and the unpublished file functions: fopen of the name as a
// native path (a new disk PakFile, or null), and one little-endian 16-bit unit (0xFFFF at the end).
PakFile* OpenOnDisk(const char* name, const char* mode);
std::uint16_t ReadWideUnit(FILE* stream);
// The position of a disk stream as the 32-bit calls report it: -1, a failure, for one beyond what
// an int holds (as ftell fails on a position its long cannot hold), never a wrapped number.
int TellOnDisk(FILE* stream);

// The process's published interface, or null.
PakInterfaceBase* get_pak_interface();
// Publishes an interface (null withdraws it).
void publish_pak_interface(PakInterfaceBase* pak);

}  // namespace paklib

// The interface created before main runs; the application mounts "main.pak" into it and deletes
// it when it shuts down.
extern paklib::PakInterface* gPakInterface;
