/*
 * Runs the include layer check on small source trees planted in a temporary folder. PlantedTree
 * writes a top build file that lists the libraries in order, the last being the game, and a game
 * build file that lists its rooms in order. read_order turns these into an Order, and check walks
 * the tree with it, reporting each include that reaches up the order or into another folder's
 * detail/ as "file:line: message". Each case plants one more file in a fresh tree and compares the
 * whole list of faults.
 */
#include "include_layers.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A tree with the libraries base < mid < mid/sub < game, the game's rooms low < high, and one
// planted file.
class PlantedTree {
public:
    PlantedTree()
    {
        // The list spans lines and carries a trailing comment, and a later foreach only reads the
        // variable, so read_order must still find base, mid, mid/sub, game.
        put("CMakeLists.txt",
            "project(x)\nset(PETALINES_SOURCE_FOLDERS\n  base mid mid/sub  # the top one is the game\n"
            "  game)\nforeach(f IN LISTS PETALINES_SOURCE_FOLDERS)\nendforeach()\n");
        put("src/game/CMakeLists.txt", "set(PETALINES_ROOMS low high)\n");
        put("src/game/low/x.h", "#pragma once\n");
        put("src/game/high/y.h", "#pragma once\n");
    }
    void put(const std::string& name, const std::string& text)
    {
        // The folders must exist before a file is written into them.
        fs::create_directories((dir_.path() / name).parent_path());
        test_support::write_file(dir_.file(name), text);
    }
    std::vector<std::string> faults() const
    {
        // The order is read from the same tree that is then checked.
        return include_layers::check(dir_.path(), include_layers::read_order(dir_.path()));
    }
    const fs::path& path() const { return dir_.path(); }

private:
    test_support::TempDir dir_;
};

TEST(IncludeLayers, ReadsTheOrdersTheBuildStates)
{
    PlantedTree tree;
    const include_layers::Order order = include_layers::read_order(tree.path());
    EXPECT_EQ(order.libraries, (std::vector<std::string>{"base", "mid", "mid/sub", "game"}));
    EXPECT_EQ(order.game, "game");
    EXPECT_EQ(order.rooms, (std::vector<std::string>{"low", "high"}));
}

TEST(IncludeLayers, NamesEachIncludeThatBreaksTheOrder)
{
    struct Case {
        const char* name;
        const char* file;
        const char* include;  // written on the third line
        std::vector<std::string> faults;
    };
    // A header belongs to the deepest listed folder that holds it, so mid/sub/c.h is in mid/sub.
    // Folders match by whole name: mid/subway is not inside mid/sub. A room's sub-folders stand
    // where the room stands, an angle-bracket include is reported in quotes, and a room missing
    // from the list is reported by its folder, without a line.
    const Case cases[] = {
        {"a lower library including a higher one",
         "src/base/a.cpp",
         "\"mid/b.h\"",
         {"src/base/a.cpp:3: \"mid/b.h\" points up: library mid stands above base"}},
        {"the deepest library holding the header counts",
         "src/mid/b.cpp",
         "\"mid/sub/c.h\"",
         {"src/mid/b.cpp:3: \"mid/sub/c.h\" points up: library mid/sub stands above mid"}},
        {"the game included from below",
         "src/mid/sub/c.cpp",
         "<game/high/y.h>",
         {"src/mid/sub/c.cpp:3: \"game/high/y.h\" points up: library game stands above mid/sub"}},
        {"a lower room including a higher one",
         "src/game/low/x.cpp",
         "\"game/high/y.h\"",
         {"src/game/low/x.cpp:3: \"game/high/y.h\" points up: room high stands above low"}},
        {"another folder's detail/",
         "src/game/low/z.cpp",
         "\"mid/detail/d.h\"",
         {"src/game/low/z.cpp:3: \"mid/detail/d.h\" reaches into the detail/ of mid"}},
        {"a sibling folder's detail/",
         "src/mid/sub/e.cpp",
         "\"mid/subway/detail/d.h\"",
         {"src/mid/sub/e.cpp:3: \"mid/subway/detail/d.h\" reaches into the detail/ of mid/subway"}},
        {"a room without a place",
         "src/game/stray/w.h",
         "\"game/low/x.h\"",
         {"src/game/stray/: room stray has no place in PETALINES_ROOMS"}},
        {"a room's sub-folder stands where its room stands",
         "src/game/low/part/p.cpp",
         "\"game/high/y.h\"",
         {"src/game/low/part/p.cpp:3: \"game/high/y.h\" points up: room high stands above low"}},
        {"a higher library including a lower one", "src/mid/b.cpp", "\"base/a.h\"", {}},
        {"a library above its parent folder's", "src/mid/sub/c.cpp", "\"mid/b.h\"", {}},
        {"a higher room including a lower one", "src/game/high/y.cpp", "\"game/low/x.h\"", {}},
        {"a room including itself", "src/game/low/v.cpp", "\"game/low/x.h\"", {}},
        {"a room's sub-folders including each other", "src/game/low/part/p.cpp", "\"game/low/other/q.h\"", {}},
        {"a room's sub-folder including a lower room", "src/game/high/part/p.cpp", "\"game/low/x.h\"", {}},
        {"a room's sub-folder using its room's detail/", "src/game/high/part/p.cpp", "\"game/high/detail/d.h\"", {}},
        {"the game's own top including a room", "src/game/main.cpp", "\"game/high/y.h\"", {}},
        {"the folder's own detail/", "src/mid/e.cpp", "\"mid/detail/d.h\"", {}},
        {"a sub-folder using its folder's detail/", "src/mid/sub/f.cpp", "\"mid/detail/d.h\"", {}},
        {"a header beside the file", "src/base/g.cpp", "\"g_parts.h\"", {}},
        {"the standard library", "src/base/h.cpp", "<vector>", {}},
    };
    for (const Case& c : cases) {
        // A fresh tree per case, so no planted file shows up in another case's faults.
        PlantedTree tree;
        tree.put(c.file, std::string("// ") + c.name + "\n\n#include " + c.include + "\n");
        EXPECT_EQ(tree.faults(), c.faults) << c.name;
    }
}

}  // namespace
