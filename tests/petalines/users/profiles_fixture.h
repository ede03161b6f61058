#pragma once
// A profiles folder in a fresh temporary folder, and the bytes of the files kept in it.
#include "support/temp_dir.h"
#include "velto/io/stream_fixtures.h"

#include <filesystem>
#include <string>

namespace profiles_fixture {

using stream_fixtures::Bytes;

struct Profiles {
    test_support::TempDir temp;
    // Not made yet: the list makes it when it first writes.
    std::string folder = temp.file("profiles");

    std::string users_id() const { return folder + "/users.id"; }
    std::string user_folder(int id) const { return folder + "/" + std::to_string(id); }
    std::string user_file(int id) const { return user_folder(id) + "/user.dat"; }
};

// Writes the file, making its missing folders first.
inline void put_file(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    test_support::write_file(path, bytes);
}

// One row of "users.id".
inline Bytes& index_row(Bytes& bytes, const std::string& name, const std::string& folder)
{
    return bytes.counted(name).counted(folder).counted(folder + "/user.dat");
}

}  // namespace profiles_fixture
