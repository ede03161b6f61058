/*
 * Lists the entries that match a wildcard pattern through the Win32 FindFirstFileA / FindNextFileA
 * search, converting each into a FindData. The constructor starts the search and keeps its first
 * result. The search handle sits in a shared_ptr whose deleter calls FindClose when the last
 * holder is gone. begin hands the first result to an iterator and skips what the filter rejects;
 * operator++ pulls further results from the same handle. Advancing any iterator therefore moves
 * the search for all of them.
 */
#include "velto/files/directory_listing.h"

#include "platform/files/find_file.h"

#include <cstring>

namespace velto {

namespace {

std::int64_t unix_seconds(const FILETIME& t)
{
    const std::uint64_t ticks = (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    // A zero time gives 0 instead of a negative count of seconds.
    if (ticks == 0)
        return 0;
    // 100-nanosecond units since 1601 to seconds since 1970.
    return static_cast<std::int64_t>(ticks / 10000000ull) - 11644473600ll;
}

void copy_match(const WIN32_FIND_DATAA& found, FindData& match)
{
    match.attrib = found.dwFileAttributes;
    match.time_create = unix_seconds(found.ftCreationTime);
    match.time_access = unix_seconds(found.ftLastAccessTime);
    match.time_write = unix_seconds(found.ftLastWriteTime);
    match.size = (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    // The whole name array is copied, and the last byte is forced to a terminator.
    std::memcpy(match.name, found.cFileName, sizeof match.name);
    match.name[sizeof match.name - 1] = '\0';
}

bool passes(const FindData& match, std::int32_t filter)
{
    // The folder bit decides which filter bit applies. A filter of 3 keeps both kinds; 0 keeps
    // none, so begin yields the end.
    return match.is_folder() ? (filter & DirectoryListing::folders) != 0 : (filter & DirectoryListing::files) != 0;
}

// The pattern up to and with its last separator.
std::string folder_of(const std::string& pattern)
{
    const auto cut = pattern.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
}

}  // namespace

DirectoryListing::DirectoryListing(std::string pattern, std::int32_t filter)
    : pattern_(std::move(pattern)), filter_(filter)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern_.c_str(), &found);
    // No match or a bad path leaves search_ empty, and begin then returns the end.
    if (search == INVALID_HANDLE_VALUE)
        return;
    search_ = std::shared_ptr<void>(search, [](void* h) { FindClose(h); });
    copy_match(found, first_);
}

DirectoryListing::iterator DirectoryListing::begin() const
{
    iterator it;
    if (!search_)
        return it;
    it.search_ = search_;
    it.folder_ = folder_of(pattern_);
    it.filter_ = filter_;
    it.match_ = first_;
    it.valid_ = true;
    // The first result may itself fail the filter.
    it.skip_filtered();
    return it;
}

DirectoryListing::iterator& DirectoryListing::iterator::operator++()
{
    if (!valid_)
        return *this;
    WIN32_FIND_DATAA found;
    // The end of the search, or a failed call, marks the iterator as the end.
    if (!FindNextFileA(search_.get(), &found)) {
        valid_ = false;
        return *this;
    }
    copy_match(found, match_);
    skip_filtered();
    return *this;
}

void DirectoryListing::iterator::skip_filtered()
{
    WIN32_FIND_DATAA found;
    // Fetches further results until one passes the filter or the search runs out.
    while (valid_ && !passes(match_, filter_)) {
        if (!FindNextFileA(search_.get(), &found)) {
            valid_ = false;
            return;
        }
        copy_match(found, match_);
    }
}

}  // namespace velto
