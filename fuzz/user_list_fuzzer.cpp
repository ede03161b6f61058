// The user list as the profiles folder holds it: the input is "users.id". Every user it names is
// loaded (their records are read wherever the index points, and never written outside the
// profiles folder), then a new user is created and saved.
#include "petalines/users/user_list.h"

#include "fuzz_support.h"

#include <cstdlib>
#include <filesystem>

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    using namespace velto::petalines;
    const std::filesystem::path profiles = fuzz::scratch_folder() / "profiles";
    std::error_code ignored;
    std::filesystem::remove_all(profiles, ignored);
    std::filesystem::create_directories(profiles);
    fuzz::write_input(data, size, "profiles/users.id");

    UserList list(profiles.string());
    for (const std::string& name : list.names())
        if (!list.load_user(name))
            std::abort();
    const auto user = list.create_user("fuzz \xE2\x9C\xBF");
    user->flags.insert("first_screen");
    list.save_user(user);
    if (!list.load_user(user->name))
        std::abort();
    return 0;
}
