/*
 * Runs the archive layer. At most one PakInterface is published at a time, through an atomic
 * pointer. It maps pak archives, reads each one's scrambled entry table into a name-keyed index,
 * and serves opens, reads, seeks and directory searches from those entries, descrambling bytes as
 * they are read. Names are normalized to upper case with backslash separators before any lookup,
 * so callers may use either separator and any case. Handles without an entry, and names no archive
 * holds, fall through to stdio and the Win32 calls on the disk.
 */
#include "kit/pak/pak_interface.h"

#include "kit/pak/pak_image_files.h"
#include "platform/files.h"
#include "velto/log/log.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <vector>

namespace paklib {

namespace {

// Null means disk only. The acquire load pairs with the release store, so a thread that sees the
// pointer also sees the constructed interface.
std::atomic<PakInterfaceBase*> gPublished{nullptr};

// Folds ASCII letters only; every other byte stays as it is, so keys compare byte for byte.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
std::string UpperKey(const std::string& s)
{
    std::string k = s;
    std::transform(k.begin(), k.end(), k.begin(), Upper);
    return k;
}
bool IsSep(char c) { return c == '/' || c == '\\'; }

// Every table and data byte is XORed with the same key, so one operation both scrambles and
// descrambles.
std::uint8_t Descramble(std::uint8_t b) { return b ^ PAK_SCRAMBLE_KEY; }

// The entry's start is an offset into its archive's mapped view, so the archive must stay mapped
// while any handle reads the entry.
const std::uint8_t* EntryData(const PakEntry* e) { return e->mArchive->mFile.data() + e->mStart; }

// Reads the descrambled table of a mapped archive, refusing anything that does not fit the file.
class TableReader {
public:
    TableReader(const std::uint8_t* data, std::size_t size) : mData(data), mSize(size) {}
    bool Byte(std::uint8_t& out)
    {
        if (mPos >= mSize)
            return false;
        out = Descramble(mData[mPos++]);
        return true;
    }
    bool U32(std::uint32_t& out)
    {
        // mPos never passes mSize, so mSize - mPos cannot wrap below zero.
        if (mSize - mPos < 4)
            return false;
        out = 0;
        // Words are little-endian after descrambling: the bytes 01 02 00 00 give 0x0201.
        for (int i = 0; i < 4; ++i)
            out |= static_cast<std::uint32_t>(Descramble(mData[mPos + i])) << (8 * i);
        mPos += 4;
        return true;
    }
    bool Text(std::size_t n, std::string& out)
    {
        if (mSize - mPos < n)
            return false;
        out.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            out[i] = static_cast<char>(Descramble(mData[mPos + i]));
        mPos += n;
        return true;
    }
    std::size_t Pos() const { return mPos; }

private:
    const std::uint8_t* mData;
    std::size_t mSize;
    std::size_t mPos = 0;
};

struct TableRecord {
    std::string mName;
    FILETIME mTime;
    std::int64_t mOffset;  // from the end of the table
    std::int32_t mSize;
};

void LogRefused(const std::string& path, const char* why)
{
    velto::log_line(velto::io_error_channel(), "pak archive ") << path << " refused: " << why << std::endl;
}

// Gives the working folder with a trailing '/'. When getcwd fails, for instance on a path longer
// than the buffer, it gives an empty string, which turns off the absolute-name trimming in
// NormalizePakName.
std::string CurrentFolderPrefix()
{
    char buf[4096];
    if (!::getcwd(buf, sizeof buf))
        return {};
    std::string cwd = buf;
    if (cwd.empty() || cwd.back() != '/')
        cwd += '/';
    return cwd;
}

}  // namespace

PakFile* OpenOnDisk(const char* name, const char* mode)
{
    if (!name || !mode)
        return nullptr;
    const std::string path = platform::resolve_path(name);
    // Write, append and update modes open directly with fopen; only "r" and "rb" take the guarded
    // path below.
    if (std::strcmp(mode, "r") != 0 && std::strcmp(mode, "rb") != 0) {
        FILE* stream = std::fopen(path.c_str(), mode);
        return stream ? new PakFile{nullptr, 0, stream} : nullptr;
    }
    // A reader never waits in the open: a pipe or a socket at the name is refused (a device is
    // read, its reader bounding what it takes).
    const int fd = platform::open_for_reading(path.c_str(), platform::Readable::files_and_devices);
    if (fd < 0)
        return nullptr;
    FILE* stream = ::fdopen(fd, mode);
    // fdopen takes over the descriptor only on success, so on failure it is closed here to keep it
    // from leaking.
    if (!stream) {
        ::close(fd);
        return nullptr;
    }
    return new PakFile{nullptr, 0, stream};
}

int TellOnDisk(FILE* stream)
{
    const long position = std::ftell(stream);
    // Positions that an int cannot hold, such as 3,000,000,000, report -1, as ftell's own failure
    // does.
    return position < 0 || position > std::numeric_limits<int>::max() ? -1 : static_cast<int>(position);
}

std::uint16_t ReadWideUnit(FILE* stream)
{
    // The low byte comes first: 0x41 followed by 0x00 gives 0x0041. A lone trailing byte is
    // consumed, and 0xFFFF is returned as at the end.
    int lo = std::fgetc(stream);
    int hi = lo == EOF ? EOF : std::fgetc(stream);
    return hi == EOF ? 0xFFFF : static_cast<std::uint16_t>(lo | (hi << 8));
}

PakInterfaceBase* get_pak_interface() { return gPublished.load(std::memory_order_acquire); }
void publish_pak_interface(PakInterfaceBase* pak) { gPublished.store(pak, std::memory_order_release); }

// Turns any spelling of a name into the index key. Trace "data/../Gfx//a.png": "DATA\" is built,
// ".." erases it back to empty and its following '/' is skipped, "GFX\" follows, the doubled '/'
// adds nothing, and the result is "GFX\A.PNG".
std::string NormalizePakName(const std::string& name)
{
    std::string in = name;
    // An absolute name inside the current folder becomes relative to it.
    bool hasDrive = in.size() >= 2 && in[1] == ':';
    if (hasDrive || (!in.empty() && IsSep(in[0]))) {
        std::string prefix = CurrentFolderPrefix();
        std::string fwd = in;
        std::replace(fwd.begin(), fwd.end(), '\\', '/');
        if (!prefix.empty() && fwd.size() >= prefix.size() &&
            ::strncasecmp(fwd.c_str(), prefix.c_str(), prefix.size()) == 0)
            in = in.substr(prefix.size());
    }

    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (IsSep(c)) {
            // Runs of separators collapse into one backslash.
            if (out.empty() || out.back() != '\\')
                out += '\\';
            continue;
        }
        bool afterSep = i > 0 && IsSep(in[i - 1]);
        bool dotdot = c == '.' && i + 1 < in.size() && in[i + 1] == '.' && (i + 2 == in.size() || IsSep(in[i + 2]));
        if (afterSep && dotdot) {
            // Take back the last component and its separator; a lone root separator stays.
            if (out.size() > 1 && out.back() == '\\') {
                // With out "A\B\", the search starts before the trailing backslash, finds the one
                // after "A" and erases from there, leaving "A\".
                std::size_t prev = out.find_last_of('\\', out.size() - 2);
                out.erase(prev == std::string::npos ? 0 : prev + 1);
            }
            // Skips the second dot and, when present, the separator after it, so no empty
            // component is left behind.
            i += 1;
            if (i + 1 < in.size() && IsSep(in[i + 1]))
                i += 1;
            // Further separators after the dropped one fold into nothing.
            while (i + 1 < in.size() && IsSep(in[i + 1]) && (out.empty() || out.back() == '\\'))
                i += 1;
            continue;
        }
        out += Upper(c);
    }
    return out;
}

PakInterfaceBase::~PakInterfaceBase() = default;
// The wide-character hooks of the base do nothing: Open refuses, and GetLine hands the buffer back
// unchanged.
PakFile* PakInterfaceBase::Open(const wchar_t*, const wchar_t*) { return nullptr; }
wchar_t* PakInterfaceBase::GetLine(wchar_t* buffer, int, PakFile*) { return buffer; }

PakInterface::PakInterface()
{
    PakInterfaceBase* expected = nullptr;
    // Publishes only when no interface is published yet; a second PakInterface is not reached by
    // the free functions.
    gPublished.compare_exchange_strong(expected, this);
}

PakInterface::~PakInterface()
{
    PakInterfaceBase* self = this;
    // Withdraws only itself, so destroying an unpublished instance leaves the published one in
    // place. Withdrawal comes before the entries and mapped archives are freed.
    gPublished.compare_exchange_strong(self, nullptr);
    mEntries.clear();
    mPakArchives.clear();
}

bool PakInterface::AddPakFile(const std::string& path)
{
    // The archive is added before it is known to be good, and it is popped back on each table
    // failure below; a bad header keeps it.
    mPakArchives.emplace_back();
    PakArchive* archive = &mPakArchives.back();
    if (!archive->mFile.open(path)) {
        mPakArchives.pop_back();
        return false;
    }
    const std::uint8_t* view = archive->mFile.data();
    const std::size_t fileSize = archive->mFile.size();

    // The archive itself is an entry under its bare name.
    std::size_t cut = path.find_last_of("/\\");
    std::string bareName = cut == std::string::npos ? path : path.substr(cut + 1);
    std::string ownKey = UpperKey(bareName);
    auto setOwnEntry = [&](std::int32_t start, std::int32_t size) {
        PakEntry& own = mEntries[ownKey];
        own = PakEntry{archive, bareName, FILETIME{}, start, size};
    };

    TableReader reader(view, fileSize);
    std::uint32_t magic = 0, version = 0;
    // A file without the magic number, or with a nonzero version, is not read as an archive. It
    // stays mapped and is exposed whole under its own name, yet the call returns false.
    if (!reader.U32(magic) || magic != PAK_MAGIC || !reader.U32(version) || version != 0) {
        setOwnEntry(0, static_cast<std::int32_t>(fileSize));
        return false;
    }

    std::vector<TableRecord> records;
    std::int64_t running = 0;
    std::uint8_t flags = 0;
    // Each record is a flags byte, a name-length byte, the name, then size, time low and time high
    // as 32-bit words. A flags byte with bit 0x80 set ends the table.
    for (;;) {
        if (!reader.Byte(flags)) {
            LogRefused(path, "the entry table has no end");
            mPakArchives.pop_back();
            return false;
        }
        if (flags & 0x80)
            break;
        TableRecord r;
        std::uint8_t nameLen = 0;
        std::uint32_t size = 0, timeLow = 0, timeHigh = 0;
        if (!reader.Byte(nameLen) || !reader.Text(nameLen, r.mName) || !reader.U32(size) || !reader.U32(timeLow) ||
            !reader.U32(timeHigh)) {
            LogRefused(path, "an entry record is cut short");
            mPakArchives.pop_back();
            return false;
        }
        r.mSize = static_cast<std::int32_t>(size);
        if (r.mSize < 0) {
            LogRefused(path, "an entry has a negative size");
            mPakArchives.pop_back();
            return false;
        }
        r.mTime = FILETIME{timeLow, timeHigh};
        // Entry data lies back to back after the table in record order, so each offset is the
        // running sum of the earlier sizes: sizes 10 and 20 give offsets 0 and 10.
        r.mOffset = running;
        running += r.mSize;
        records.push_back(std::move(r));
    }
    const std::size_t tableEnd = reader.Pos();
    // With the table ending at 100, those two entries need a file of at least 130 bytes.
    if (static_cast<std::int64_t>(tableEnd) + running > static_cast<std::int64_t>(fileSize)) {
        LogRefused(path, "the entries' data run past the end of the file");
        mPakArchives.pop_back();
        return false;
    }

    // The archive's own entry keeps to the data region so that it never reads past the view.
    setOwnEntry(static_cast<std::int32_t>(tableEnd), static_cast<std::int32_t>(fileSize - tableEnd));
    for (TableRecord& r : records) {
        // A later record or archive with the same key replaces the earlier entry, so the last one
        // added wins.
        PakEntry& e = mEntries[UpperKey(r.mName)];
        e = PakEntry{archive, std::move(r.mName), r.mTime, static_cast<std::int32_t>(tableEnd + r.mOffset), r.mSize};
    }
    return true;
}

PakFile* PakInterface::Open(const char* name, const char* mode)
{
    if (!name || !mode)
        return nullptr;
    // Only the read modes look in the archives; any other mode, and a read of a name that no
    // archive holds, goes to the disk.
    if (::strcasecmp(mode, "r") == 0 || ::strcasecmp(mode, "rb") == 0 || ::strcasecmp(mode, "rt") == 0) {
        auto it = mEntries.find(NormalizePakName(name));
        if (it != mEntries.end())
            return new PakFile{&it->second, 0, nullptr};
    }
    return OpenOnDisk(name, mode);
}

int PakInterface::Close(PakFile* file)
{
    if (!file)
        return -1;
    if (!file->mEntry && file->mStream)
        std::fclose(file->mStream);
    delete file;
    return 0;
}

int PakInterface::Seek(PakFile* file, int offset, int origin)
{
    if (!file->mEntry)
        return std::fseek(file->mStream, offset, origin);
    std::int64_t pos = file->mPos;
    const std::int64_t size = file->mEntry->mSize;
    switch (origin) {
    case SEEK_SET:
        pos = offset;
        break;
    case SEEK_CUR:
        pos += offset;
        break;
    case SEEK_END:
        pos = size - offset;
        break;  // the offset counts back from the end
    default:
        break;
    }
    // Positions are clamped into 0..size, so seeking past either end lands on that end: from 80 in
    // a 100-byte entry, SEEK_CUR +50 gives 100. An entry seek always returns 0.
    file->mPos = static_cast<std::int32_t>(std::clamp<std::int64_t>(pos, 0, size));
    return 0;
}

int PakInterface::Tell(PakFile* file)
{
    if (!file->mEntry)
        return TellOnDisk(file->mStream);
    return file->mPos;
}

int PakInterface::Read(void* buffer, int elemSize, int count, PakFile* file)
{
    if (!file->mEntry)
        return static_cast<int>(std::fread(buffer, static_cast<size_t>(std::max(elemSize, 0)),
                                           static_cast<size_t>(std::max(count, 0)), file->mStream));
    if (elemSize <= 0 || count <= 0)
        return 0;
    std::int64_t want = static_cast<std::int64_t>(elemSize) * count;
    // Partial elements are copied but not counted: with elemSize 4, count 3 and 10 bytes left, 10
    // bytes are copied, the position advances by 10, and 2 is returned.
    std::int64_t n = std::min<std::int64_t>(want, file->mEntry->mSize - file->mPos);
    const std::uint8_t* src = EntryData(file->mEntry) + file->mPos;
    auto* dst = static_cast<std::uint8_t*>(buffer);
    for (std::int64_t i = 0; i < n; ++i)
        dst[i] = Descramble(src[i]);
    file->mPos += static_cast<std::int32_t>(n);
    return static_cast<int>(n / elemSize);
}

int PakInterface::GetChar(PakFile* file)
{
    if (!file->mEntry)
        return std::fgetc(file->mStream);
    const std::uint8_t* data = EntryData(file->mEntry);
    while (file->mPos < file->mEntry->mSize) {
        // Carriage returns are dropped, so CRLF text reads as LF.
        int c = Descramble(data[file->mPos++]);
        if (c != '\r')
            return c;
    }
    return -1;
}

std::uint16_t PakInterface::GetWideChar(PakFile* file)
{
    if (!file->mEntry)
        return ReadWideUnit(file->mStream);
    const std::uint8_t* data = EntryData(file->mEntry);
    const std::int32_t size = file->mEntry->mSize;
    // Units are taken low byte first, and a unit equal to '\r' is skipped, as in GetChar.
    while (size - file->mPos >= 2) {
        std::uint16_t unit = static_cast<std::uint16_t>(Descramble(data[file->mPos]) |
                                                        (Descramble(data[file->mPos + 1]) << 8));
        file->mPos += 2;
        if (unit != '\r')
            return unit;
    }
    // A single byte left over is no unit: it is consumed and the end reported.
    file->mPos = size;
    return 0xFFFF;
}

int PakInterface::UngetChar(int c, PakFile* file)
{
    if (!file->mEntry)
        return std::ungetc(c, file->mStream);
    if (file->mPos > 0)
        --file->mPos;
    return c;
}

char* PakInterface::GetLine(char* buffer, int size, PakFile* file)
{
    if (!file->mEntry)
        return std::fgets(buffer, size, file->mStream);
    if (!buffer || size <= 0)
        return nullptr;
    const std::uint8_t* data = EntryData(file->mEntry);
    int stored = 0;
    // Stops after a newline, when size - 1 characters are stored, or at the end of the entry.
    // Dropped '\r' bytes do not count toward the limit.
    while (stored < size - 1 && file->mPos < file->mEntry->mSize) {
        char c = static_cast<char>(Descramble(data[file->mPos++]));
        if (c == '\r')
            continue;
        buffer[stored++] = c;
        if (c == '\n')
            break;
    }
    buffer[stored] = 0;
    // Null only when nothing was stored at the end of the entry; a blank line still returns the
    // buffer holding its newline.
    if (stored == 0 && file->mPos >= file->mEntry->mSize)
        return nullptr;
    return buffer;
}

int PakInterface::AtEnd(PakFile* file)
{
    if (!file->mEntry)
        return std::feof(file->mStream);
    return file->mPos >= file->mEntry->mSize ? 1 : 0;
}

bool PakInterface::FileExists(const char* name)
{
    if (!name)
        return false;
    // The index is searched with the normalized name, while the disk check uses the name as given.
    if (mEntries.count(NormalizePakName(name)))
        return true;
    return GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES;
}

bool PakInterface::HasEntry(const char* name) { return name && mEntries.count(NormalizePakName(name)) != 0; }

namespace {
// The name without its extension: cut at the last "." that follows the last separator.
std::string WithoutExtension(const std::string& s)
{
    std::size_t dot = s.rfind('.');
    std::size_t sep = s.find_last_of("/\\");
    if (dot != std::string::npos && (sep == std::string::npos || dot > sep))
        return s.substr(0, dot);
    return s;
}
}  // namespace

bool PakInterface::HasEntryAnyExtension(const char* name)
{
    if (!name)
        return false;
    // "gfx/logo" and "gfx/logo.bmp" both give the key "GFX\LOGO". The first index key not below
    // it, such as "GFX\LOGO.PNG", is stripped of its extension and compared.
    std::string key = NormalizePakName(WithoutExtension(name));
    auto it = mEntries.lower_bound(key);
    if (it == mEntries.end())
        return false;
    return WithoutExtension(it->first) == key;
}

bool PakInterface::FindInArchives(PakFindState* state, WIN32_FIND_DATAA* data)
{
    // Resumes after the key reported last; if that key has left the index, the search ends.
    auto it = mEntries.begin();
    if (!state->mLastKey.empty()) {
        it = mEntries.find(state->mLastKey);
        if (it == mEntries.end())
            return false;
        ++it;
    }
    const std::string& pattern = state->mPattern;
    // Only the first '*' is a wildcard. The text before it must match the key exactly, and the
    // text after it needs only to appear somewhere in the remainder; an empty suffix or ".*"
    // accepts anything.
    std::size_t star = pattern.find('*');
    if (star == std::string::npos)
        return false;
    const std::string suffix = pattern.substr(star + 1);
    std::size_t lastSep = pattern.rfind('\\', star);
    std::size_t nameFrom = lastSep == std::string::npos ? 0 : lastSep + 1;

    for (; it != mEntries.end(); ++it) {
        const std::string& key = it->first;
        if (key.compare(0, star, pattern, 0, star) != 0 || key.size() < star)
            continue;
        std::string rest = key.substr(star);
        bool folder = false;
        // Pattern "DATA\*.PNG" against key "DATA\UI\A.PNG" gives rest "UI", which is marked as
        // seen and then skipped, since ".PNG" is not in it; against "DATA\B.PNG" it gives the file
        // "B.PNG".
        std::size_t sep = rest.find('\\');
        if (sep != std::string::npos) {
            rest.erase(sep);
            if (!state->mReportedFolders.insert(rest).second)
                continue;
            folder = true;
        }
        if (rest.empty())
            continue;
        if (!(suffix.empty() || suffix == ".*" || rest.find(suffix) != std::string::npos))
            continue;

        const PakEntry& e = it->second;
        data->dwFileAttributes = folder ? FILE_ATTRIBUTE_DIRECTORY : 0;
        data->ftCreationTime = data->ftLastAccessTime = data->ftLastWriteTime = e.mTime;
        data->nFileSizeLow = static_cast<DWORD>(e.mSize);
        // The shown name is relative to the searched folder: the pattern text between its last
        // separator and the '*', plus the rest. It is cut to fit cFileName with its terminator.
        std::string shown = key.substr(nameFrom, star - nameFrom) + rest;
        std::size_t n = std::min(shown.size(), sizeof data->cFileName - 1);
        std::memcpy(data->cFileName, shown.data(), n);
        data->cFileName[n] = 0;
        // The key is remembered so that the next call resumes after it.
        state->mLastKey = key;
        return true;
    }
    return false;
}

HANDLE PakInterface::FindFirstFile(const char* pattern, WIN32_FIND_DATAA* data)
{
    if (!pattern || !data)
        return INVALID_HANDLE_VALUE;
    // The state object itself is the search handle. Archive matches come first, and only when none
    // match does a disk search start, using the normalized pattern.
    auto* state = new PakFindState;
    state->mPattern = NormalizePakName(pattern);
    if (FindInArchives(state, data))
        return state;
    state->mDiskHandle = ::FindFirstFileA(state->mPattern.c_str(), data);
    if (state->mDiskHandle == INVALID_HANDLE_VALUE) {
        delete state;
        return INVALID_HANDLE_VALUE;
    }
    return state;
}

bool PakInterface::FindNextFile(HANDLE search, WIN32_FIND_DATAA* data)
{
    if (!search || search == INVALID_HANDLE_VALUE || !data)
        return false;
    auto* state = static_cast<PakFindState*>(search);
    // Once a disk search has begun, the search stays on the disk. Otherwise archive matches
    // continue, and when they run out a disk search with the same pattern gives the next result.
    if (state->mDiskHandle != INVALID_HANDLE_VALUE)
        return ::FindNextFileA(state->mDiskHandle, data) != FALSE;
    if (FindInArchives(state, data))
        return true;
    state->mDiskHandle = ::FindFirstFileA(state->mPattern.c_str(), data);
    return state->mDiskHandle != INVALID_HANDLE_VALUE;
}

bool PakInterface::FindClose(HANDLE search)
{
    if (!search || search == INVALID_HANDLE_VALUE)
        return false;
    auto* state = static_cast<PakFindState*>(search);
    // The disk search is closed before the state that owns it is freed.
    if (state->mDiskHandle != INVALID_HANDLE_VALUE)
        ::FindClose(state->mDiskHandle);
    delete state;
    return true;
}

}  // namespace paklib

// Made before main runs; from then on pictures are read through the archive layer as well.
paklib::PakInterface* gPakInterface = [] {
    // The image readers are switched to the pak functions before the interface exists; until its
    // constructor publishes it, those functions read from the disk.
    Kit::UsePakFilesForImages();
    return new paklib::PakInterface;
}();
