/*
 * Reads the library order from PETALINES_SOURCE_FOLDERS of the top CMakeLists.txt and the room
 * order from PETALINES_ROOMS of the game folder's CMakeLists.txt, then scans every .h, .cpp and .c
 * under src/ for include directives. read_order builds the Order that check needs; check first
 * lists game sub-folders with no room place, then gives one message per faulty include. Each
 * include is tested in a fixed order: another folder's detail/, then a higher library, then a
 * higher room, and only the first fault found is reported. Paths are compared as strings relative
 * to src/ with forward slashes.
 */
#include "include_layers.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <tuple>

namespace include_layers {

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The words of `set(<name> ...)` in a CMake file.
std::vector<std::string> cmake_list(const fs::path& file, const std::string& name)
{
    const std::string text = read_file(file);
    std::smatch match;
    // Only the first set(...) of that name counts, and its list ends at the first closing
    // parenthesis; # comments are stripped before the words are split on whitespace.
    if (!std::regex_search(text, match, std::regex("set\\(\\s*" + name + "\\s+([^)]*)\\)")))
        return {};
    std::vector<std::string> words;
    std::istringstream list(std::regex_replace(match[1].str(), std::regex("#[^\n]*"), ""));
    for (std::string word; list >> word;)
        words.push_back(word);
    return words;
}

bool starts_with_folder(const std::string& path, const std::string& folder)
{
    // The length test and the required '/' keep folder "kit" from matching "kit" itself or
    // "kitchen/a.h", while "kit/pak/pak_writer.h" matches.
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// The index of the deepest library holding a path under src/ ("velto/kit/gui" over "velto"), -1 for none.
int library_of(const Order& order, const std::string& path)
{
    int found = -1;
    // The longest matching folder wins, so with "velto" and "velto/kit/gui" both listed,
    // "velto/kit/gui/w.h" gets the index of the second; a repeated entry keeps its first index.
    for (std::size_t i = 0; i < order.libraries.size(); ++i)
        if (starts_with_folder(path, order.libraries[i]) &&
            (found < 0 || order.libraries[i].size() > order.libraries[static_cast<std::size_t>(found)].size()))
            found = static_cast<int>(i);
    return found;
}

// The room of a path under src/ ("cells" for "petalines/cells/cell.h", "screens" for
// "petalines/screens/menus/pause_screen.h": a room's sub-folders are the room); empty outside the
// game's sub-folders.
std::string room_of(const Order& order, const std::string& path)
{
    if (order.game.empty() || !starts_with_folder(path, order.game))
        return {};
    const std::string rest = path.substr(order.game.size() + 1);
    const std::size_t slash = rest.find('/');
    // A file directly in the game folder, such as "petalines/main.cpp", has no slash left and so
    // belongs to no room.
    return slash == std::string::npos ? std::string() : rest.substr(0, slash);
}

int room_index(const Order& order, const std::string& room)
{
    const auto at = std::find(order.rooms.begin(), order.rooms.end(), room);
    return at == order.rooms.end() ? -1 : static_cast<int>(at - order.rooms.begin());
}

// The folder a detail/ include belongs to ("kit/graphics" for "kit/graphics/detail/x.h"); empty
// for a path without one.
std::string detail_owner(const std::string& path)
{
    // A path starting with "detail/" has no slash before it, so it yields no owner and passes the
    // detail test.
    const std::size_t at = path.find("/detail/");
    return at == std::string::npos ? std::string() : path.substr(0, at);
}

struct Include {
    std::string file;  // under src/
    int line;
    std::string included;
};

std::vector<Include> includes_under(const fs::path& src)
{
    // Both quoted and angle-bracket forms match, so library headers are tested too; they lie
    // outside every listed folder and pass unless they contain "/detail/".
    static const std::regex directive("^\\s*#\\s*include\\s*[\"<]([^\">]+)[\">]");
    std::vector<Include> found;
    if (!fs::is_directory(src))
        return found;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp" && extension != ".c"))
            continue;
        const std::string file = entry.path().lexically_relative(src).generic_string();
        std::ifstream in(entry.path());
        int number = 0;
        std::smatch match;
        for (std::string line; std::getline(in, line);) {
            ++number;
            if (std::regex_search(line, match, directive))
                found.push_back({file, number, match[1].str()});
        }
    }
    // Directory iteration order is unspecified, so sorting by file and line keeps the report
    // stable between runs.
    std::sort(found.begin(), found.end(),
              [](const Include& a, const Include& b) { return std::tie(a.file, a.line) < std::tie(b.file, b.line); });
    return found;
}

// Why an include breaks the order, empty when it does not.
std::string fault_of(const Order& order, const Include& include)
{
    const std::string owner = detail_owner(include.included);
    // The owner folder and all its sub-folders may use its detail/: "kit/graphics/gl.cpp" may
    // include "kit/graphics/detail/x.h", "kit/audio/a.cpp" may not.
    if (!owner.empty() && include.file != owner && !starts_with_folder(include.file, owner))
        return "reaches into the detail/ of " + owner;
    const int from = library_of(order, include.file);
    const int to = library_of(order, include.included);
    // A file outside every library gives from -1 and is never reported here, and an include
    // outside every library gives to -1 and passes. With libraries {a, b}, a file in a including
    // "b/x.h" gives from 0, to 1: a fault.
    if (from >= 0 && to > from)
        return "points up: library " + order.libraries[static_cast<std::size_t>(to)] + " stands above " +
               order.libraries[static_cast<std::size_t>(from)];
    const std::string from_room = room_of(order, include.file);
    const std::string to_room = room_of(order, include.included);
    // Includes inside one room, or touching a path outside every room, are left alone.
    if (from_room.empty() || to_room.empty() || from_room == to_room)
        return {};
    const int below = room_index(order, from_room);
    const int above = room_index(order, to_room);
    // A room missing from PETALINES_ROOMS gets index -1, so it never counts as above and, as the
    // source, skips this test; check reports such rooms separately.
    if (below >= 0 && above > below)
        return "points up: room " + to_room + " stands above " + from_room;
    return {};
}

}  // namespace

Order read_order(const fs::path& root)
{
    Order order;
    order.libraries = cmake_list(root / "CMakeLists.txt", "PETALINES_SOURCE_FOLDERS");
    // The game stands on everything else.
    order.game = order.libraries.empty() ? std::string() : order.libraries.back();
    if (!order.game.empty())
        order.rooms = cmake_list(root / "src" / order.game / "CMakeLists.txt", "PETALINES_ROOMS");
    return order;
}

std::vector<std::string> check(const fs::path& root, const Order& order)
{
    std::vector<std::string> faults;
    // Every room of the game has its place, so that a new one cannot slip past the order.
    if (!order.game.empty() && fs::is_directory(root / "src" / order.game))
        for (const auto& entry : fs::directory_iterator(root / "src" / order.game)) {
            const std::string room = entry.path().filename().string();
            // The game's own detail/ is not a room, and plain files are not folders, so neither
            // needs a place in PETALINES_ROOMS.
            if (entry.is_directory() && room != "detail" && room_index(order, room) < 0)
                faults.push_back("src/" + order.game + "/" + room + "/: room " + room +
                                 " has no place in PETALINES_ROOMS");
        }
    for (const Include& include : includes_under(root / "src")) {
        const std::string why = fault_of(order, include);
        const std::string file = "src/" + include.file;
        if (!why.empty())
            faults.push_back(file + ":" + std::to_string(include.line) + ": \"" + include.included + "\" " + why);
    }
    return faults;
}

}  // namespace include_layers
