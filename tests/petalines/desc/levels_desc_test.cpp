// The levels document: defaults from the mode element, locations given twice, board copies, list
// attributes, the survival time and the lookups' error texts. Most cases read the shared fixture
// document; the cases about missing sections write their own small documents.
#include "petalines/desc/levels_desc.h"

#include "petalines/fixture/fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

using namespace velto::petalines;
using Strings = std::vector<std::string>;

// Resolved once when the test binary starts; the fixture and the survival case both build their
// LevelsDesc from this path.
const std::string fixture_document = petalines_fixture::path("xml/levels.xml");

// Expected board of the mode defaults: 3 by 2, so the six codes cover every cell, stored row by
// row as BoardDesc::code reads them in the last case.
BoardDesc small_board()
{
    BoardDesc board;
    board.width = 3;
    board.height = 2;
    board.position = {100, 50};
    board.dimensions = {120, 80};
    board.cells = {1, 1, 1, 4, 0, 17};
    return board;
}

// What every adventure level starts from: the attributes of the mode element.
LevelDesc adventure_defaults(const std::string& location, std::int32_t index)
{
    // Fields not set here keep LevelDesc's own defaults, so mode, percent, count, puzzle_map and
    // the rest compare as unset; each case changes only what a level element overrides.
    LevelDesc level;
    level.location = location;
    level.index = index;
    level.board = small_board();
    level.background = "meadow_bg";
    level.petalines_count = 5;
    level.petalines_set = "spring";
    level.skin_size_set = "big";
    level.turns_to_ill = 9;
    level.dead_limit = 3;
    level.combs = 2;
    return level;
}

// The text a lookup throws, or "" when it throws nothing.
std::string thrown_text(const std::function<void()>& lookup)
{
    // Only const char* throws are caught: a lookup that throws std::string or a std::exception
    // escapes and fails the case instead of comparing as text.
    try {
        lookup();
    } catch (const char* text) {
        return text;
    }
    return "";
}

// gtest builds a new fixture for each case, so every fixture case constructs its own LevelsDesc
// from the shared document, and a constructor failure fails them all.
struct LevelsDescTest : testing::Test {
    LevelsDesc adventure{"root/adventure", fixture_document};
};

TEST_F(LevelsDescTest, ReadsTheLocationsOfTheMode)
{
    EXPECT_EQ(adventure.name(), "root/adventure");
    // self() must hand back this very object, compared by address, not a copy.
    EXPECT_EQ(&adventure.self(), &adventure);
    Strings names;
    // The expected names are alphabetical, so locations() must iterate in name order.
    for (const auto& [name, location] : adventure.locations())
        names.push_back(name);
    EXPECT_EQ(names, (Strings{"forest", "lichtung", "meadow"}));
    // 90.5 is exactly representable as a float, so exact equality holds without a tolerance.
    EXPECT_EQ(adventure.survival_time(), 90.5f);
}

TEST_F(LevelsDescTest, LevelWithoutAttributesIsACopyOfTheModeDefaults)
{
    // Needs LevelDesc's operator== to compare every field, board included, with the built
    // defaults.
    EXPECT_EQ(adventure.level("meadow", 0), adventure_defaults("meadow", 0));
}

TEST_F(LevelsDescTest, LevelAttributesOverrideTheDefaults)
{
    LevelDesc expected = adventure_defaults("meadow", 1);
    expected.mode = "clear_web";
    expected.percent = 0.25f;
    expected.count = 12;
    expected.board.width = 4;
    expected.board.height = 1;
    expected.board.position = {0, 0};  // "10,20,30" has three numbers and is ignored
    expected.board.dimensions = {64, 16};
    expected.board.cells = {1, 2, 4, 8};
    EXPECT_EQ(adventure.level("meadow", 1), expected);
}

TEST_F(LevelsDescTest, LocationGivenTwiceContinuesItsIndices)
{
    const LocationDesc& meadow = adventure.location("meadow");
    // Three levels across the two meadow elements; indices run 0, 1, 2 and do not restart at the
    // second element.
    ASSERT_EQ(adventure.level_count("meadow"), 3);
    for (std::int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(meadow.levels[i].index, i);

    LevelDesc puzzle = adventure_defaults("meadow", 2);
    puzzle.mode = "puzzle";
    puzzle.puzzle_map.width = 2;
    puzzle.puzzle_map.height = 2;
    puzzle.puzzle_map.cells = {0, 1, 2, 3};
    puzzle.dec_turns = 4;
    puzzle.butterfly = 1;
    // puzzle_map is a grid of its own: the level's board stays the default 3 x 2 while the 2 x 2
    // map carries codes 0 to 3.
    EXPECT_EQ(meadow.levels[2], puzzle);

    // Lists the second element gives replace the first's; the others stay; the prize is its own.
    EXPECT_EQ(meadow.enable, (Strings{"lake"}));
    EXPECT_EQ(meadow.bonus_prize, (Strings{"cut"}));
    EXPECT_EQ(meadow.money_prize, 0);
    EXPECT_EQ(meadow.map, "meadow");
    EXPECT_EQ(meadow.name, "meadow");
}

TEST_F(LevelsDescTest, LocationAttributesAndItsBackground)
{
    const LocationDesc& forest = adventure.location("forest");
    EXPECT_EQ(forest.map, "forest_map");
    EXPECT_EQ(forest.disable, (Strings{"meadow"}));
    // enable stays empty while disable holds meadow; the two lists are read independently.
    EXPECT_TRUE(forest.enable.empty());
    EXPECT_EQ(forest.enable_mode, "survival");

    LevelDesc fairy = adventure_defaults("forest", 0);
    // The forest level draws on forest_bg instead of meadow_bg; every other default field is kept.
    fairy.background = "forest_bg";
    fairy.mode = "fairy";
    fairy.fairy_type = "blue";
    fairy.ill = 0.1f;
    fairy.grass = 0.05f;
    // "missing" names no board: the default board stays.
    EXPECT_EQ(forest.levels.at(0), fairy);
}

TEST_F(LevelsDescTest, NamesAreUtf8)
{
    const LevelDesc& level = adventure.level("lichtung", 0);
    // Expected names are spelled as escaped UTF-8 bytes so the check does not depend on the source
    // file's encoding; the names must come back byte for byte.
    EXPECT_EQ(level.background, "fond_\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(level.petalines_set, "bl\xC3\xBCte");
    EXPECT_EQ(adventure.location("lichtung").map, "wiese_gr\xC3\xBCn");
}

TEST_F(LevelsDescTest, LookupsThrowTheirTexts)
{
    EXPECT_EQ(thrown_text([&] { adventure.location("lake"); }), "Location not exist");
    EXPECT_EQ(thrown_text([&] { adventure.level_count("lake"); }), "Location not exist");
    // An unknown location asked for a level reports the level text, not the location text.
    EXPECT_EQ(thrown_text([&] { adventure.level("lake", 0); }), "Level not exist");
    // Meadow has three levels, so 3 is one past the end and -1 is below it; both are refused with
    // the same text.
    EXPECT_EQ(thrown_text([&] { adventure.level("meadow", 3); }), "Level not exist");
    EXPECT_EQ(thrown_text([&] { adventure.level("meadow", -1); }), "Level not exist");
    // Index 2 is the last valid one and throws nothing, so the text is empty.
    EXPECT_EQ(thrown_text([&] { adventure.level("meadow", 2); }), "");
}

TEST(LevelsDesc, SurvivalModeHasItsOwnDefaults)
{
    // Same document under another mode: the level defaults come from the survival element, while
    // the survival time is the same document-wide value the adventure mode reads.
    const LevelsDesc survival("root/survival", fixture_document);
    const LevelDesc& level = survival.level("endless", 0);
    EXPECT_EQ(level.mode, "survival");
    EXPECT_EQ(level.petalines_count, 6);
    EXPECT_EQ(level.board.width, 4);
    EXPECT_EQ(level.background, "");
    EXPECT_EQ(level.fairy_type, "red");
    EXPECT_EQ(survival.survival_time(), 90.5f);
}

// Small documents written for one case each; a cut one lacks the root's end.
struct WrittenDocument {
    test_support::TempDir dir;
    // Declared after dir because members initialize in declaration order; swapping the two would
    // call dir.file on a TempDir not yet constructed.
    std::string file = dir.file("levels.xml");
    explicit WrittenDocument(const std::string& body, bool whole = true)
    {
        // A byte order mark and XML declaration come before the body; a cut document gets no
        // closing root tag.
        test_support::write_file(file, "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>" + body +
                                           (whole ? "</root>\n" : ""));
    }
};

// A document that is not there, not whole or lacks the mode cannot be played from: a new player
// would find an empty map already complete. It is refused with its name and the reason.
TEST(LevelsDesc, ADocumentNotReadWholeOrWithoutTheModeIsRefused)
{
    // One board, b, which is three wide, and a meadow with two levels.
    const std::string whole =
        R"(<boards><b width="3"/></boards><adventure board="b"><meadow><level/><level/></meadow></adventure>)";
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "<a>";
    struct Case {
        const char* what;
        std::string body;
        bool whole;
        const char* reason;
    };
    // The body's end: "</meadow></adventure>".
    const std::size_t ends = 21;
    const Case cases[] = {
        {"cut inside an element", whole.substr(0, whole.size() - ends), false, "ends inside <meadow>"},
        {"cut inside a tag", whole.substr(0, 60), false, ""},
        {"nested too deep", R"(<adventure><meadow><level/></meadow></adventure>)" + deep, true,
         "Nested Deeper Than 256 Levels"},
        {"without the mode", R"(<boards/><survival/>)", true, "has no root/adventure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WrittenDocument document(c.body, c.whole);
        std::string error;
        try {
            LevelsDesc("root/adventure", document.file);
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        // Every refusal must be a std::runtime_error naming the file; if construction throws
        // nothing, error stays empty and this check fails.
        EXPECT_NE(error.find("The levels document " + document.file), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    test_support::TempDir dir;
    // A file that does not exist and an empty file are refused as well.
    EXPECT_THROW(LevelsDesc("root/adventure", dir.file("levels.xml")), std::runtime_error);
    test_support::write_file(dir.file("levels.xml"), "");
    EXPECT_THROW(LevelsDesc("root/adventure", dir.file("levels.xml")), std::runtime_error);
}

TEST(LevelsDesc, WithoutBoardsOnlyTheSurvivalTimeIsRead)
{
    const WrittenDocument document(R"(<adventure><meadow><level/></meadow></adventure><survival_time time="45"/>)");
    const LevelsDesc desc("root/adventure", document.file);
    // No boards element means no locations are read, although the adventure element holds meadow;
    // the survival time is still read.
    EXPECT_TRUE(desc.locations().empty());
    EXPECT_EQ(desc.survival_time(), 45.0f);
}

TEST(LevelsDesc, WithoutSurvivalTimeItIsSixtySeconds)
{
    // Both the missing element and an element without a time attribute fall back to 60.
    for (const char* body : {"<boards/><adventure/>", R"(<boards/><adventure/><survival_time/>)"}) {
        SCOPED_TRACE(body);
        const WrittenDocument document(body);
        EXPECT_EQ(LevelsDesc("root/adventure", document.file).survival_time(), 60.0f);
    }
}

TEST(LevelsDesc, BoardGivenTwiceIsReadOverWithSizesFromZero)
{
    const WrittenDocument document(
        R"(<boards><b width="3" height="2" cells="1,2,3,4,5,6" position="5,6"/><b width="7"/></boards>)"
        R"(<adventure board="b"><meadow><level/></meadow></adventure>)");
    const LevelsDesc desc("root/adventure", document.file);
    // The second <b> is read into the same entry: sizes start again from zero and take its values,
    // so width is 7 and height 0, while cells and position it does not give keep the first
    // element's.
    const BoardDesc& board = desc.level("meadow", 0).board;
    EXPECT_EQ(board.width, 7);
    EXPECT_EQ(board.height, 0);
    EXPECT_EQ(board.cells, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(board.position, (velto::math::Point2<std::int32_t>{5, 6}));
}

TEST(BoardDesc, CodesTheListDoesNotReachAreNoCell)
{
    BoardDesc board;
    board.width = 3;
    board.height = 2;
    board.cells = {1, 4, 8, 16};  // two codes short
    struct Case {
        std::int32_t x, y, code;
    };
    // Codes are read at y * width + x: (0, 1) is index 3, giving 16, and (1, 1) is index 4, past
    // the four codes, so 0. (3, 0) would also be index 3 but lies outside the width and gives 0,
    // as do (-1, 0) and (0, 2) below the height.
    const Case cases[] = {{0, 0, 1}, {2, 0, 8}, {0, 1, 16}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {-1, 0, 0}, {0, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_EQ(board.code(c.x, c.y), c.code);
    }
}

}  // namespace
