/*
 * Emulates the Win32 folder search over POSIX. FindFirstFileA splits the pattern into folder and
 * mask and resolves the folder case-blind. It then reads every matching name at once into a heap
 * Search, sorts the names, and returns the Search as the HANDLE. FindNextFileA hands out the
 * remaining names one by one, and FindClose frees the Search. Each name is stat'ed when it is
 * delivered, so entries that vanished since the listing are skipped and their attributes and times
 * are current. GetFileAttributesA gives the directory and read-only bits for one path.
 */
#include "platform/files/find_file.h"

#include "platform/files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace platform {

namespace {

// Backtracking match of the rest of pattern p against the rest of name n. A run of stars counts as
// one star. A star that ends the pattern matches any rest; otherwise the rest of the pattern is
// tried at each later position of the name. For example, "a*c" against "abc": the star first tries
// "bc", which fails at 'b' against 'c', then "c", which matches.
bool match_here(const char* p, const char* n)
{
    for (;; ++p, ++n) {
        if (*p == '*') {
            while (*p == '*')
                ++p;
            if (!*p)
                return true;
            for (; *n; ++n)
                if (match_here(p, n))
                    return true;
            return false;
        }
        // The name is used up, so this is a match only if the pattern is too; trailing stars were
        // already consumed above.
        if (!*n)
            return !*p;
        if (!*p)
            return false;
        if (*p != '?' && std::tolower(static_cast<unsigned char>(*p)) != std::tolower(static_cast<unsigned char>(*n)))
            return false;
    }
}

// State behind a search HANDLE: the names matched when the search began, already sorted, and the
// index of the next one to deliver.
struct Search {
    std::string folder;  // with trailing "/", or empty for the current folder
    std::vector<std::string> names;
    size_t next = 0;
};

// Stats folder plus name, following links, and returns false when the entry no longer exists. With
// null data only that check is made. Otherwise attributes, times and size are filled in; a folder
// reports size 0, and a name longer than cFileName is cut to fit with its terminator.
bool fill(const Search& s, const std::string& name, WIN32_FIND_DATAA* data)
{
    struct stat st;
    std::string full = (s.folder.empty() ? std::string() : s.folder) + name;
    if (::stat(full.c_str(), &st) != 0)
        return false;
    if (!data)
        return true;
    DWORD attr = 0;
    if (S_ISDIR(st.st_mode))
        attr |= FILE_ATTRIBUTE_DIRECTORY;
    if (::access(full.c_str(), W_OK) != 0)
        attr |= FILE_ATTRIBUTE_READONLY;
    // Names starting with a dot are marked hidden, but "." (too short) and ".." are not.
    if (name.size() > 1 && name[0] == '.' && name != "..")
        attr |= FILE_ATTRIBUTE_HIDDEN;
    data->dwFileAttributes = attr ? attr : FILE_ATTRIBUTE_NORMAL;
    data->ftCreationTime = filetime_from_unix(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
    data->ftLastAccessTime = filetime_from_unix(st.st_atim.tv_sec, st.st_atim.tv_nsec);
    data->ftLastWriteTime = filetime_from_unix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    unsigned long long size = S_ISDIR(st.st_mode) ? 0 : static_cast<unsigned long long>(st.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
    std::memset(data->cFileName, 0, sizeof data->cFileName);
    std::memset(data->cAlternateFileName, 0, sizeof data->cAlternateFileName);
    std::memcpy(data->cFileName, name.data(), std::min(name.size(), sizeof data->cFileName - 1));
    return true;
}

// Delivers the next listed name that still exists.
bool deliver(Search& s, WIN32_FIND_DATAA* data)
{
    while (s.next < s.names.size())
        if (fill(s, s.names[s.next++], data))
            return true;
    return false;
}

}  // namespace

bool wildcard_match(const char* pattern, const char* name)
{
    if (match_here(pattern, name))
        return true;
    size_t len = std::strlen(pattern);
    // "data.*" also matches "data", and "*.*" matches any name without a dot; this is done by
    // matching again with the trailing ".*" removed.
    if (len >= 2 && pattern[len - 2] == '.' && pattern[len - 1] == '*' && !std::strchr(name, '.')) {
        std::string stem(pattern, len - 2);
        return match_here(stem.c_str(), name);
    }
    return false;
}

FILETIME filetime_from_unix(long long seconds, long nanoseconds)
{
    // Moves the 1970 epoch to the 1601 one in seconds, then scales to 100-nanosecond units; second
    // 0 becomes 116444736000000000.
    unsigned long long t = static_cast<unsigned long long>(seconds + 11644473600LL) * 10000000ULL +
                           static_cast<unsigned long long>(nanoseconds / 100);
    return FILETIME{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
}

}  // namespace platform

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data)
{
    if (!pattern || !*pattern)
        return INVALID_HANDLE_VALUE;
    std::string p = pattern;
    std::replace(p.begin(), p.end(), '\\', '/');
    size_t slash = p.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
    std::string mask = slash == std::string::npos ? p : p.substr(slash + 1);
    // A pattern that ends in a slash names no entries.
    if (mask.empty())
        return INVALID_HANDLE_VALUE;
    // The root stays "/"; any other folder is resolved case-blind without its trailing slash, and
    // the slash is added back.
    if (!folder.empty() && folder != "/")
        folder = platform::resolve_path(folder.substr(0, folder.size() - 1).c_str()) + "/";

    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return INVALID_HANDLE_VALUE;
    auto* s = new platform::Search{folder, {}, 0};
    while (const dirent* e = ::readdir(dir))
        if (platform::wildcard_match(mask.c_str(), e->d_name))
            s->names.emplace_back(e->d_name);
    ::closedir(dir);
    // Case-blind order with byte order as the tie-break, so "Abc" always comes before "abc".
    std::sort(s->names.begin(), s->names.end(), [](const std::string& a, const std::string& b) {
        int c = ::strcasecmp(a.c_str(), b.c_str());
        return c != 0 ? c < 0 : a < b;
    });
    // Nothing matched, or every match vanished, so there is no first entry and the Search is
    // freed.
    if (!platform::deliver(*s, data)) {
        delete s;
        return INVALID_HANDLE_VALUE;
    }
    return s;
}

BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data)
{
    if (!search || search == INVALID_HANDLE_VALUE)
        return FALSE;
    return platform::deliver(*static_cast<platform::Search*>(search), data) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE search)
{
    if (!search || search == INVALID_HANDLE_VALUE)
        return FALSE;
    delete static_cast<platform::Search*>(search);
    return TRUE;
}

DWORD GetFileAttributesA(LPCSTR name)
{
    if (!name || !*name)
        return INVALID_FILE_ATTRIBUTES;
    std::string path = platform::resolve_path(name);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return INVALID_FILE_ATTRIBUTES;
    // Same bits as a search result, except that the hidden bit is never set here.
    DWORD attr = 0;
    if (S_ISDIR(st.st_mode))
        attr |= FILE_ATTRIBUTE_DIRECTORY;
    if (::access(path.c_str(), W_OK) != 0)
        attr |= FILE_ATTRIBUTE_READONLY;
    return attr ? attr : FILE_ATTRIBUTE_NORMAL;
}
