// A user's record as the profiles folder holds it: the input is "user.dat" of the one user in the
// list. Whatever it holds, the user loads under the same name and folder, and saved again reads
// back as saved.
#include "fuzz_support.h"
#include "petalines/users/user_list.h"

#include <cstdlib>
#include <filesystem>

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    using namespace velto::petalines;
    const std::filesystem::path profiles = fuzz::scratch_folder() / "profiles";
    std::error_code ignored;
    std::filesystem::remove_all(profiles, ignored);
    UserList list(profiles.string());
    const auto created = list.create_user("fuzz");
    std::filesystem::create_directories(created->folder);
    fuzz::write_input(data, size, "profiles/0/user.dat");

    const auto user = list.load_user("fuzz");
    if (!user || user->name != "fuzz" || user->folder != created->folder)
        std::abort();
    user->flags.insert("first_screen");
    list.save_user(user);
    const auto again = list.load_user("fuzz");
    if (!again || again->flags != user->flags || again->unlocked != user->unlocked ||
        again->show_how_to != user->show_how_to)
        std::abort();
    return 0;
}
