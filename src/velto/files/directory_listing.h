#pragma once
// Walks the entries of a folder that match a wildcard pattern ("data/*.xml"), keeping folders,
// files or both. "." and ".." are folders like any other.
#include "platform/win32/windows_types.h"

#include <cstdint>
#include <memory>
#include <string>

namespace velto {

// One match: attributes (bit 16 marks a folder), creation, access and write times (seconds
// since 1970, UTC), size and name.
struct FindData {
    std::uint32_t attrib = 0;
    std::int64_t time_create = 0;
    std::int64_t time_access = 0;
    std::int64_t time_write = 0;
    std::uint64_t size = 0;
    char name[MAX_PATH] = {};

    bool is_folder() const { return (attrib & 16) != 0; }
};

class DirectoryListing {
public:
    static constexpr std::int32_t folders = 1;
    static constexpr std::int32_t files = 2;

    class iterator {
    public:
        iterator() = default;
        const FindData& operator*() const { return match_; }
        const FindData* operator->() const { return &match_; }
        // The folder part of the pattern followed by the match's name.
        std::string path() const { return folder_ + match_.name; }
        // Moves to the next match that passes the filter; the end when there is none.
        iterator& operator++();
        // Iterators differ only by being at the end or not.
        bool operator==(const iterator& other) const { return valid_ == other.valid_; }

    private:
        friend class DirectoryListing;
        void skip_filtered();

        std::shared_ptr<void> search_;
        std::string folder_;
        std::int32_t filter_ = 0;
        FindData match_;
        bool valid_ = false;
    };

    // Starts the search at once.
    DirectoryListing(std::string pattern, std::int32_t filter);

    // The first match that passes the filter. The iterators share the one search, so a listing
    // is walked once, by one iterator at a time.
    iterator begin() const;
    iterator end() const { return iterator(); }

private:
    std::string pattern_;
    std::int32_t filter_;
    std::shared_ptr<void> search_;
    FindData first_;
};

}  // namespace velto
