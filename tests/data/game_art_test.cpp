// The game's art as the game reads it: the shipped skin of each language, with the group
// "Common" loaded from the shipped manifest, gives the cell skin of every flower set and size set
// the manifest declares, the back board pieces compose a board, the flower kinds and healths can
// be told apart by shape and brightness alone, not by hue, and the pieces of the game screen, the
// bonus bar and the buyers' panel are found under the keys the controls read.
#include "data/level_place.h"
#include "data/shipped_skin.h"
#include "kit/graphics/memory_image.h"
#include "kit/graphics/rect.h"
#include "kit/sound/dsound_manager.h"
#include "kit/util/random.h"
#include "petalines/buyers/buyer_balloon.h"
#include "petalines/cells/cell_grid.h"
#include "petalines/combs/comb_icon.h"
#include "petalines/combs/comb_price_table.h"
#include "petalines/combs/comb_shapes.h"
#include "petalines/controls/board_control.h"
#include "petalines/controls/board_control_selection.h"
#include "petalines/controls/level_kinds/fairy_bonds.h"
#include "petalines/controls/level_kinds/fairy_control.h"
#include "petalines/desc/levels_desc.h"
#include "petalines/levels/level.h"
#include "petalines/view/back_board_image.h"
#include "petalines/view/cell_skin.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/spots/animation_spot.h"
#include "velto/kit/gui/spots/static_image.h"
#include "velto/kit/gui/tooltips/tooltip.h"
#include "velto/kit/resources/resource_manager.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace velto::petalines;

using data_test::kSource;
using data_test::where;

// The flower sets ("root/cell_skin/<set>/cell_type_1/normal") among the manifest's image ids.
std::set<std::string> declared_flower_sets()
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file((kSource / "xml/resource.xml").c_str()));
    const std::string prefix = "root/cell_skin/", suffix = "/cell_type_1/normal";
    std::set<std::string> sets;
    for (pugi::xml_node group : doc.child("ResourceManifest").children("Resources"))
        for (pugi::xml_node image : group.children("Image")) {
            const std::string id = image.attribute("id").as_string();
            if (id.size() > prefix.size() + suffix.size() && id.compare(0, prefix.size(), prefix) == 0 &&
                id.compare(id.size() - suffix.size(), suffix.size(), suffix) == 0)
                sets.insert(id.substr(prefix.size(), id.size() - prefix.size() - suffix.size()));
        }
    return sets;
}

// The size sets: the children of "root/cell_skin" in a skin document.
std::vector<std::string> size_sets(const std::string& lang)
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file((kSource / ("xml/" + lang + "/skin_" + lang + ".xml")).c_str()));
    std::vector<std::string> sets;
    for (pugi::xml_node set : doc.child("root").child("cell_skin").children())
        sets.push_back(set.name());
    return sets;
}

using data_test::LanguageProperties;
using data_test::ShippedSkin;

std::string sizes_text(const Kit::ImagePtr& image)
{
    return image ? std::to_string(image->GetWidth()) + "x" + std::to_string(image->GetHeight()) : "none";
}

TEST(GameArt, TheCellSkinOfEveryDeclaredSetLoadsFromTheShippedSkinOfEachLanguage)
{
    const std::set<std::string> flower_sets = declared_flower_sets();
    ASSERT_FALSE(flower_sets.empty());
    for (const char* lang : {"en", "ru"}) {
        const std::vector<std::string> sizes = size_sets(lang);
        ASSERT_FALSE(sizes.empty()) << lang;
        ShippedSkin shipped(lang);
        for (const std::string& size : sizes) {
            for (const std::string& flowers : flower_sets) {
                const std::string what = std::string(lang) + " " + flowers + "/" + size;
                CellSkin skin;
                ASSERT_NO_THROW(skin.load(flowers, size, {20, 90}, {560, 480})) << what;
                const auto cell = skin.cell_size();
                ASSERT_GT(cell.width, 0) << what;
                ASSERT_GT(cell.height, 0) << what;
                // Every flower and overlay fills exactly one cell slot.
                std::vector<std::pair<std::string, Kit::ImagePtr>> slots = {
                    {"grass", skin.flower_image(cell_type_grass, cell_healthy)},
                    {"weed", skin.weed_image()},
                    {"web", skin.web_image()},
                    {"ice", skin.ice_image()},
                    {"butterfly", skin.butterfly_image()}};
                for (int kind = 0; kind < flower_kind_count; ++kind)
                    for (int health = cell_healthy; health <= cell_dead; ++health)
                        slots.push_back({"kind " + std::to_string(kind) + " health " + std::to_string(health),
                                         skin.flower_image(static_cast<CellType>(kind), health)});
                for (const auto& [name, image] : slots) {
                    ASSERT_TRUE(image) << what << " " << name;
                    EXPECT_EQ(image->GetWidth(), cell.width) << what << " " << name;
                    EXPECT_EQ(image->GetHeight(), cell.height) << what << " " << name;
                }
                // A marker is drawn at its triangle's centre plus its offset: it starts up and
                // left of the centre and reaches past it, wide enough for two cells.
                for (int direction : {0, 1}) {
                    for (const Kit::ImagePtr& marker :
                         {skin.selection_image(direction), skin.bonus_selection_image(direction, "cut")}) {
                        ASSERT_TRUE(marker) << what << " direction " << direction;
                        const auto offset = skin.selection_offset(direction);
                        EXPECT_LT(offset.x, 0) << what;
                        EXPECT_LT(offset.y, 0) << what;
                        EXPECT_GT(offset.x + marker->GetWidth(), 0) << what << " " << sizes_text(marker);
                        EXPECT_GT(offset.y + marker->GetHeight(), 0) << what << " " << sizes_text(marker);
                        EXPECT_GE(marker->GetWidth(), 2 * cell.width) << what;
                    }
                }
            }
        }
    }
}

// Every level of both modes, read with the game's own reader.
std::vector<LevelDesc> shipped_levels()
{
    std::vector<LevelDesc> out;
    for (const char* mode : {"root/adventure", "root/survival"}) {
        const LevelsDesc levels(mode);
        for (const auto& [name, location] : levels.locations())
            out.insert(out.end(), location.levels.begin(), location.levels.end());
    }
    return out;
}

TEST(GameArt, EveryLevelFindsItsCellSkinAndBackgroundAndItsBoardFitsItsArea)
{
    for (const char* lang : {"en", "ru"}) {
        ShippedSkin shipped(lang);
        const std::vector<LevelDesc> levels = shipped_levels();
        ASSERT_GT(levels.size(), 20u) << lang;
        for (const LevelDesc& level : levels) {
            const std::string what = std::string(lang) + " " + where(level);
            const BoardDesc& board = level.board;
            CellSkin skin;
            ASSERT_NO_THROW(skin.load(level.petalines_set, level.skin_size_set, {board.position.x, board.position.y},
                                      {board.dimensions.x, board.dimensions.y}))
                << what << " " << level.petalines_set << "/" << level.skin_size_set;
            EXPECT_FALSE(level.background.empty()) << what;
            EXPECT_TRUE(velto::kit::skin()->find_image("root/game/background/" + level.background))
                << what << " " << level.background;
            // The board's area holds every cell the board has, and no more than half a cell
            // spare on any side: the board control's area is where the pointer selects.
            int right = 0, bottom = 0;
            for (int y = 0; y < board.height; ++y)
                for (int x = 0; x < board.width; ++x) {
                    const auto at = skin.cell_position(x, y);
                    right = std::max(right, at.x + skin.cell_size().width);
                    bottom = std::max(bottom, at.y + skin.cell_size().height);
                }
            EXPECT_GE(board.dimensions.x, right) << what;
            EXPECT_GE(board.dimensions.y, bottom) << what;
            EXPECT_LE(board.dimensions.x, right + skin.half_cell_width()) << what;
            EXPECT_LE(board.dimensions.y, bottom + skin.cell_size().height / 2) << what;
        }
    }
}

// The first lesson blits the selection marker by hand at fixed screen points; they must be the
// points where the game itself draws the marker of the taught triangles, and the marker must
// cover the three cells the veil's holes show.
TEST(GameArt, TheFirstLessonsMarkersLieWhereTheGameDrawsTheTaughtTriangles)
{
    ShippedSkin shipped("en");
    const LevelsDesc adventure("root/adventure");
    const LevelDesc& first = adventure.level("grandma_home", 0);
    CellSkin skin;
    skin.load(first.petalines_set, first.skin_size_set, {first.board.position.x, first.board.position.y},
              {first.board.dimensions.x, first.board.dimensions.y});
    ASSERT_EQ(skin.origin().x, 145);
    ASSERT_EQ(skin.origin().y, 50);
    const SelectionSkin geometry(skin);
    const std::vector<SelectionTriangle> triangles = build_triangle_table(first.board.width, first.board.height,
                                                                          geometry);
    struct Lesson {
        CellIndex first, second, third;
        int x, y;  // where the lesson blits the marker
    };
    for (const Lesson& lesson : {Lesson{{4, 7}, {5, 7}, {5, 8}, 370, 365}, Lesson{{0, 6}, {1, 6}, {0, 7}, 145, 320}}) {
        const auto taught = std::find_if(triangles.begin(), triangles.end(), [&](const SelectionTriangle& t) {
            return t.first == lesson.first && t.second == lesson.second && t.third == lesson.third;
        });
        ASSERT_NE(taught, triangles.end()) << lesson.x << "," << lesson.y;
        ASSERT_EQ(taught->type, selection_down);
        const auto offset = skin.selection_offset(taught->type);
        EXPECT_EQ(taught->centre.x + offset.x, lesson.x);
        EXPECT_EQ(taught->centre.y + offset.y, lesson.y);
        const Kit::ImagePtr marker = skin.selection_image(taught->type);
        for (const CellIndex& cell : {lesson.first, lesson.second, lesson.third}) {
            const auto at = skin.origin() + skin.cell_position(cell.x, cell.y);
            EXPECT_TRUE(at.x >= lesson.x && at.y >= lesson.y &&
                        at.x + skin.cell_size().width <= lesson.x + marker->GetWidth() &&
                        at.y + skin.cell_size().height <= lesson.y + marker->GetHeight())
                << cell.x << "," << cell.y << " outside the marker " << sizes_text(marker);
        }
    }
}

bool inside(const velto::math::Point2<int>& at, const velto::math::Dimensions2<int>& size, int width, int height)
{
    return at.x >= 0 && at.y >= 0 && size.width > 0 && size.height > 0 && at.x + size.width <= width &&
           at.y + size.height <= height;
}

// The shipped common properties, where the animations read their play time and looping, for
// the life of the object.
class CommonProperties {
public:
    CommonProperties()
    {
        const velto::kit::PropertyManagerSelecterPtr selecter =
            boost::make_shared<velto::kit::PropertyManagerSelecter>();
        selecter->register_property_manager(velto::kit::common_property_manager_id, "xml/properties.xml");
        velto::kit::set_property_manager_selecter(selecter);
    }
    ~CommonProperties() { velto::kit::set_property_manager_selecter(nullptr); }
};

// Loaded from the skin with its properties, it plays through and ends, or loops for good.
void expect_plays(const std::string& key, bool loops, int min_frames)
{
    velto::kit::AnimationSpot spot;
    ASSERT_NO_THROW(velto::kit::AnimationSpot::load(spot, key)) << key;
    EXPECT_GE(spot.get_frame_count(), min_frames) << key;
    EXPECT_GT(spot.get_play_time(), 0.3f) << key;
    EXPECT_EQ(spot.is_looping(), loops) << key;
    spot.play();
    for (int step = 0; step < 200 && spot.is_playing(); ++step)
        spot.calculate(0.032f);
    EXPECT_EQ(spot.is_playing(), loops) << key;
}

// The adventure map reads these keys as it builds itself; a missing image of an open location
// stops the map with the skin's error.
TEST(GameArt, TheAdventureMapFindsItsPiecesForEveryLocation)
{
    for (const char* lang : {"en", "ru"}) {
        SCOPED_TRACE(lang);
        ShippedSkin shipped(lang);
        velto::kit::Skin& skin = *velto::kit::skin();
        const Kit::ImagePtr map = skin.find_image("root/global_map/bkg");
        ASSERT_TRUE(map);
        // Larger than the screen both ways, since the map scrolls, and opaque.
        EXPECT_GT(map->GetWidth(), 800);
        EXPECT_GT(map->GetHeight(), 600);
        const std::uint32_t* bits = static_cast<Kit::MemoryImage*>(map.get())->GetBits();
        int see_through = 0;
        for (int i = 0; i < map->GetWidth() * map->GetHeight(); ++i)
            see_through += (bits[i] >> 24) != 0xFF;
        EXPECT_EQ(see_through, 0);

        // Every location's spot lies on the map; no two spots overlap.
        const LevelsDesc adventure("root/adventure");
        ASSERT_TRUE(adventure.locations().count("grandma_home"));
        std::vector<std::pair<std::string, Kit::Rect>> spots;
        for (const auto& [name, location] : adventure.locations()) {
            const std::string key = "root/global_map/locations/" + location.map;
            const Kit::ImagePtr spot = skin.find_image(key);
            ASSERT_TRUE(spot) << key;
            const auto at = skin.position(key);
            EXPECT_TRUE(inside(at, {spot->GetWidth(), spot->GetHeight()}, map->GetWidth(), map->GetHeight())) << key;
            const Kit::Rect rect(at.x, at.y, spot->GetWidth(), spot->GetHeight());
            for (const auto& [other, other_rect] : spots) {
                const Kit::Rect common = rect.Intersection(other_rect);
                EXPECT_FALSE(common.mWidth > 0 && common.mHeight > 0) << key << " covers " << other;
            }
            spots.push_back({location.map, rect});
        }

        // The navigator lies on the screen; its locations area, texts and tooltip areas on its
        // bar; every location's point, shrunk to the area's height, fits side by side in the area.
        const std::string navigator = "root/global_map/map_navigator";
        const Kit::ImagePtr bar = skin.find_image(navigator + "/bar");
        ASSERT_TRUE(bar);
        EXPECT_TRUE(inside(skin.position(navigator), skin.dimensions(navigator), 800, 600));
        EXPECT_TRUE(inside({0, 0}, {bar->GetWidth(), bar->GetHeight()}, skin.dimensions(navigator).width,
                           skin.dimensions(navigator).height));
        const auto area = skin.dimensions(navigator + "/locations");
        for (const char* part : {"/locations", "/points_tooltip_area", "/gold_tooltip_area"})
            EXPECT_TRUE(inside(skin.position(navigator + part), skin.dimensions(navigator + part), bar->GetWidth(),
                               bar->GetHeight()))
                << part;
        for (const char* part : {"/points_text", "/gold_text"}) {
            const auto at = skin.position(navigator + part);
            EXPECT_TRUE(at.x > 0 && at.y > 0 && at.x < bar->GetWidth() && at.y < bar->GetHeight()) << part;
            EXPECT_GT(skin.color(navigator + part).mAlpha, 0) << part;
        }
        EXPECT_TRUE(skin.find_font("root/fonts/game_stat"));
        int row = 0;
        for (const auto& [name, rect] : spots) {
            const Kit::ImagePtr spot = skin.image("root/global_map/locations/" + name);
            row += spot->GetHeight() <= area.height
                       ? spot->GetWidth()
                       : static_cast<int>(static_cast<float>(spot->GetWidth()) * area.height / spot->GetHeight() +
                                          0.5f);
        }
        EXPECT_LE(row, area.width);
        for (const char* point : {"root/global_map/locations_hint_baloon", "root/global_map/new_bonus_hint_baloon"})
            EXPECT_TRUE(inside(skin.position(point), {1, 1}, 800, 600)) << point;

        // The four sparkles play once through several frames and end, as the common properties
        // tell them.
        const CommonProperties properties;
        for (int k = 0; k < 4; ++k) {
            const std::string key = "root/highlight_location/t" + std::to_string(k);
            expect_plays(key, false, 8);
            velto::kit::AnimationSpot sparkle;
            velto::kit::AnimationSpot::load(sparkle, key);
            const auto frame = sparkle.get_animation_dimensions();
            EXPECT_TRUE(frame.width > 0 && frame.width <= 64 && frame.height > 0 && frame.height <= 64) << key;
        }
    }
}

// The start screen shows the location's own picture unless a level's texts name another.
TEST(GameArt, EveryLocationHasItsStartScreenPicture)
{
    ShippedSkin shipped("en");
    const LevelsDesc adventure("root/adventure");
    for (const auto& [name, location] : adventure.locations()) {
        const Kit::ImagePtr picture = velto::kit::skin()->find_image("root/start_location/" + name);
        ASSERT_TRUE(picture) << name;
        EXPECT_TRUE(picture->GetWidth() >= 64 && picture->GetWidth() <= 400) << name;
        EXPECT_TRUE(picture->GetHeight() >= 64 && picture->GetHeight() <= 300) << name;
    }
}

// The fairy of every fairy level stands in a loop and flies once; each of her bonds reaches
// the middle of the board cell it belongs to.
TEST(GameArt, TheFairyOfEveryTypeStandsFliesAndIsBoundToHerCells)
{
    ShippedSkin shipped("en");
    const CommonProperties properties;
    std::set<std::string> types = {"red", "blue"};
    std::vector<LevelDesc> fairy_levels;
    for (const LevelDesc& level : shipped_levels())
        if (level.mode == "fairy") {
            types.insert(level.fairy_type);
            fairy_levels.push_back(level);
        }
    ASSERT_FALSE(fairy_levels.empty());
    velto::kit::Skin& skin = *velto::kit::skin();
    const auto control = skin.position("root/fairy");
    const auto area = skin.dimensions("root/fairy");
    EXPECT_TRUE(inside(control, area, 800, 600));
    for (const std::string& type : types) {
        SCOPED_TRACE(type);
        FairyLooks looks;
        ASSERT_NO_THROW(looks = FairyLooks::from_skin("root/fairy", type));
        expect_plays("root/fairy/stand/" + type, true, 8);
        expect_plays("root/fairy/fly/" + type, false, 8);
        ASSERT_EQ(looks.bonds.size(), static_cast<std::size_t>(FairyBonds::bond_count));
    }
    const FairyLooks looks = FairyLooks::from_skin("root/fairy", "red");
    for (const LevelDesc& level : fairy_levels) {
        SCOPED_TRACE(where(level));
        CellSkin cells;
        cells.load(level.petalines_set, level.skin_size_set, {level.board.position.x, level.board.position.y},
                   {level.board.dimensions.x, level.board.dimensions.y});
        const FairyBonds bonds;
        for (const auto& [cell, index] : bonds.cells()) {
            const FairyLooks::Picture& bond = looks.bonds[static_cast<std::size_t>(index)];
            ASSERT_TRUE(bond.image) << index;
            const auto middle = cells.origin() + cells.cell_position(cell.x, cell.y) +
                                velto::math::Point2<int>{cells.cell_size().width / 2, cells.cell_size().height / 2};
            const auto at = control + bond.position;
            EXPECT_TRUE(middle.x >= at.x && middle.y >= at.y && middle.x < at.x + bond.image->GetWidth() &&
                        middle.y < at.y + bond.image->GetHeight())
                << "bond " << index << " misses cell " << cell.x << "," << cell.y;
            EXPECT_TRUE(
                inside(bond.position, {bond.image->GetWidth(), bond.image->GetHeight()}, area.width, area.height))
                << "bond " << index;
        }
    }
}

// Alpha of a pixel of a cell image.
std::uint32_t alpha_at(const Kit::ImagePtr& image, int x, int y)
{
    return static_cast<Kit::MemoryImage*>(image.get())->GetBits()[y * image->GetWidth() + x] >> 24;
}

// Brightness of a pixel (0 .. 255) over a mid-grey ground, as a player without colour vision sees it.
int brightness_at(const Kit::ImagePtr& image, int x, int y)
{
    const std::uint32_t p = static_cast<Kit::MemoryImage*>(image.get())->GetBits()[y * image->GetWidth() + x];
    const int a = static_cast<int>(p >> 24);
    const int luma = (299 * static_cast<int>((p >> 16) & 0xFF) + 587 * static_cast<int>((p >> 8) & 0xFF) +
                      114 * static_cast<int>(p & 0xFF)) /
                     1000;
    return (luma * a + 128 * (255 - a)) / 255;
}

// The sizes of the separate patches of water blue (blue well above red, mostly opaque) in an
// image, largest first; pixels touching side by side belong to one patch.
std::vector<int> water_patches(const Kit::ImagePtr& image)
{
    const int w = image->GetWidth(), h = image->GetHeight();
    const std::uint32_t* bits = static_cast<Kit::MemoryImage*>(image.get())->GetBits();
    const auto water = [&](int x, int y) {
        const std::uint32_t p = bits[y * w + x];
        return (p >> 24) >= 128 && static_cast<int>(p & 0xFF) > static_cast<int>((p >> 16) & 0xFF) + 40;
    };
    std::vector<bool> seen(static_cast<std::size_t>(w * h));
    std::vector<int> patches;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            if (seen[y0 * w + x0] || !water(x0, y0))
                continue;
            int size = 0;
            std::vector<std::pair<int, int>> open{{x0, y0}};
            seen[y0 * w + x0] = true;
            while (!open.empty()) {
                const auto [x, y] = open.back();
                open.pop_back();
                ++size;
                for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h && !seen[ny * w + nx] && water(nx, ny)) {
                        seen[ny * w + nx] = true;
                        open.push_back({nx, ny});
                    }
                }
            }
            patches.push_back(size);
        }
    std::sort(patches.rbegin(), patches.rend());
    return patches;
}

// "Spring rain" (heal_all) shows rain: at least three drops of about one size; "Watering can"
// (heal_all_ill) shows the can, one body of water blue larger than all those drops together.
TEST(GameArt, TheBonusPicturesShowWhatTheirNamesSay)
{
    ShippedSkin shipped("en");
    velto::kit::Skin& skin = *velto::kit::skin();
    EXPECT_EQ(skin.text("root/tooltips/@bonus_desc_heal_all").rfind(L"Spring rain", 0), 0u);
    EXPECT_EQ(skin.text("root/tooltips/@bonus_desc_heal_all_ill").rfind(L"Watering can", 0), 0u);
    const int noise = 10;  // patches of fewer pixels are glints and edges, not shapes
    const auto shapes = [&](const std::string& id) {
        std::vector<int> patches = water_patches(skin.image("root/bonuses/select/" + id));
        patches.erase(std::remove_if(patches.begin(), patches.end(), [&](int size) { return size < noise; }),
                      patches.end());
        return patches;
    };
    const std::vector<int> rain = shapes("heal_all");
    ASSERT_GE(rain.size(), 3u) << "no rain drops in the spring rain";
    EXPECT_LE(rain[0], 2 * rain[2]) << "the drops of the rain differ in size";
    const std::vector<int> can = shapes("heal_all_ill");
    ASSERT_FALSE(can.empty()) << "no watering can";
    EXPECT_GT(can[0], rain[0] + rain[1] + rain[2]) << "the watering can is no larger than the drops";
}

TEST(GameArt, FlowerKindsDifferInSilhouetteAndHealthsInBrightness)
{
    ShippedSkin shipped("en");
    for (const std::string& flowers : declared_flower_sets()) {
        CellSkin skin;
        skin.load(flowers, size_sets("en").front(), {0, 0}, {800, 600});
        const int w = skin.cell_size().width, h = skin.cell_size().height;
        // Any two healthy kinds: their opaque shapes differ in at least a fifth of the pixels
        // that either covers.
        for (int a = 0; a < flower_kind_count; ++a) {
            for (int b = a + 1; b < flower_kind_count; ++b) {
                const Kit::ImagePtr first = skin.flower_image(static_cast<CellType>(a), cell_healthy);
                const Kit::ImagePtr second = skin.flower_image(static_cast<CellType>(b), cell_healthy);
                int either = 0, one_only = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const bool in_first = alpha_at(first, x, y) >= 128, in_second = alpha_at(second, x, y) >= 128;
                        either += in_first || in_second;
                        one_only += in_first != in_second;
                    }
                EXPECT_GT(one_only * 5, either) << flowers << ": kinds " << a << " and " << b << " look alike";
            }
        }
        // The healths of one kind: in grey, at least a twentieth of the flower changes clearly.
        for (int kind = 0; kind < flower_kind_count; ++kind) {
            for (const auto& [h1, h2] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}}) {
                const Kit::ImagePtr first = skin.flower_image(static_cast<CellType>(kind), h1);
                const Kit::ImagePtr second = skin.flower_image(static_cast<CellType>(kind), h2);
                int covered = 0, changed = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        covered += alpha_at(first, x, y) >= 128 || alpha_at(second, x, y) >= 128;
                        changed += std::abs(brightness_at(first, x, y) - brightness_at(second, x, y)) > 40;
                    }
                EXPECT_GT(changed * 20, covered)
                    << flowers << ": kind " << kind << " healths " << h1 << " and " << h2 << " look alike";
            }
        }
    }
}

TEST(GameArt, TheShippedPiecesComposeABoardWithItsHoles)
{
    ShippedSkin shipped("en");
    const std::string size = size_sets("en").front();
    CellSkin skin;
    skin.load(*declared_flower_sets().begin(), size, {24, 96}, {560, 480});
    CellGrid cells;
    const int width = 10, height = 9;
    cells.resize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            cells.at(x, y).set_flags(x == 4 && y == 4 ? 0 : 1);
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        Kit::SeedRand15(seed);
        Kit::MemoryImage target;
        target.Create(800, 600);
        build_back_board_image(target, cells, skin);
        const std::uint32_t* bits = target.GetBits();
        const auto middle_alpha = [&](int x, int y) {
            const auto at = skin.origin() + skin.cell_position(x, y);
            return bits[(at.y + skin.cell_size().height / 2) * 800 + at.x + skin.cell_size().width / 2] >> 24;
        };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (cells.at(x, y).flags() != 0) {
                    EXPECT_EQ(middle_alpha(x, y), 0xFFu) << x << "," << y;
                }
        // The hole shows the screen behind the board, and so does the screen far from the board.
        EXPECT_EQ(middle_alpha(4, 4), 0u);
        EXPECT_EQ(bits[599 * 800 + 799] >> 24, 0u);
        // Between two neighbours of a row the bed is closed.
        const auto left = skin.origin() + skin.cell_position(1, 2);
        EXPECT_EQ(bits[(left.y + skin.cell_size().height / 2) * 800 + left.x + skin.cell_size().width +
                       skin.cell_gap().x / 2] >>
                      24,
                  0xFFu);
    }
}

TEST(GameArt, TheGameScreenPiecesAreFoundUnderTheKeysTheControlsRead)
{
    ShippedSkin shipped("en");
    velto::kit::Skin& skin = *velto::kit::skin();
    for (const char* key : {"root/game/decor", "root/bonuses/select/cut", "root/bonuses/select/heal_all",
                            "root/bonuses/select/heal_all_ill", "root/select_bonus_control/back", "root/bouquets/roll",
                            "root/buyers/gold", "root/butterfly/gold", "root/tooltips/buyer_baloon"})
        EXPECT_TRUE(skin.find_image(key)) << key;
    EXPECT_TRUE(skin.find_font("root/bonuses/select/font"));

    // The buyers' looks are counted from 0 while the images exist: three at least, one a buyer.
    int looks = 0;
    while (skin.find_image("root/buyers/buyer_" + std::to_string(looks)))
        ++looks;
    EXPECT_GE(looks, 3);
    const auto panel = skin.dimensions("root/bouquets");
    for (int n = 1; n <= 3; ++n) {
        const std::string place = "root/bouquets/buyer_" + std::to_string(n);
        const auto at = skin.position(place);
        const auto size = skin.dimensions(place);
        EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x + size.width <= panel.width && at.y + size.height <= panel.height)
            << place;
        for (int look = 0; look < looks; ++look) {
            const Kit::ImagePtr picture = skin.image("root/buyers/buyer_" + std::to_string(look));
            EXPECT_LE(picture->GetWidth(), size.width) << look;
            EXPECT_LE(picture->GetHeight(), size.height) << look;
        }
    }

    // Every button of the bonus bar and its target lie on the bar's back.
    const Kit::ImagePtr back = skin.image("root/select_bonus_control/back");
    for (int i = 0; i < 3; ++i) {
        const std::string button = "root/select_bonus_control/b" + std::to_string(i);
        for (const std::string& part : {button, button + "/target"}) {
            const auto at = skin.position(part);
            const auto size = skin.dimensions(part);
            EXPECT_TRUE(size.width > 0 && size.height > 0) << part;
            EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x + size.width <= back->GetWidth() &&
                        at.y + size.height <= back->GetHeight())
                << part;
        }
    }
}

// The buyers show their bouquets drawn from the board's flowers at the skin's scale (the game
// stops on a missing one) in a balloon above and left of the buyer: the balloon of every bouquet
// shape, of the buyer's question and of the most gold a buyer pays stays on the screen for each
// buyer's place, and right of every shipped board, whose cells it would cover.
TEST(GameArt, EveryBuyersBalloonStaysOnTheScreen)
{
    const std::string levels = (kSource / "xml/levels.xml").string();
    int boards_right = 0;
    for (const char* mode : {"root/adventure", "root/survival"}) {
        const LevelsDesc desc(mode, levels);
        for (const auto& [name, location] : desc.locations())
            for (const LevelDesc& level : location.levels)
                boards_right = std::max(boards_right, level.board.position.x + level.board.dimensions.x);
    }
    ASSERT_GT(boards_right, 0);
    const CombPriceTable prices(levels);
    for (const char* lang : {"en", "ru"}) {
        ShippedSkin shipped(lang);
        LanguageProperties properties(lang);
        velto::kit::Skin& skin = *velto::kit::skin();
        ASSERT_NO_THROW(read_comb_icon_scale(skin)) << lang;
        CellSkin cells;
        cells.load("simple", size_sets(lang).front(), {20, 90}, {560, 480});
        CombIconSkin icons = comb_icon_skin_of(cells);
        icons.scale = read_comb_icon_scale(skin);
        const CellType kinds[] = {CellType(0), CellType(1), CellType(2)};
        std::vector<std::pair<std::string, Kit::ImagePtr>> pictures = {
            {"small", render_comb_icon(SmallComb::icon_model(), kinds, icons)},
            {"quadro", render_comb_icon(QuadroComb::icon_model(), kinds, icons)},
            {"penta", render_comb_icon(PentaComb::icon_model(), kinds, icons)},
            {"large", render_comb_icon(LargeComb::icon_model(), kinds, icons)}};
        const Kit::FontPtr font = skin.font("root/buyers/font");
        const std::wstring question = skin.text("root/tooltips/@bouquet_order");
        auto text = boost::make_shared<Kit::MemoryImage>();
        text->Create(font->StringWidth(question), font->GetHeight());
        pictures.push_back({"question", text});
        const Kit::ImagePtr coin = skin.image("root/buyers/gold");
        auto gold = boost::make_shared<Kit::MemoryImage>();
        gold->Create(coin->GetWidth() + font->StringWidth(L"x" + std::to_wstring(prices.large())), coin->GetHeight());
        pictures.push_back({"gold", gold});
        const auto panel = skin.position("root/bouquets");
        for (const auto& [name, picture] : pictures) {
            auto content = boost::make_shared<velto::kit::StaticImage>(std::string(),
                                                                       velto::kit::lang_property_manager_id);
            content->set_image(boost::dynamic_pointer_cast<Kit::MemoryImage>(picture));
            velto::kit::Tooltip frame(buyer_balloon_style, content, velto::kit::common_property_manager_id);
            frame.layout();
            for (int n = 1; n <= 3; ++n) {
                const std::string place = "root/bouquets/buyer_" + std::to_string(n);
                const auto buyer = skin.position(place);
                const auto at = place_balloon({panel.x + buyer.x, panel.y + buyer.y}, skin.dimensions(place).width,
                                              frame.get_dimensions(), frame.get_border_right());
                EXPECT_TRUE(at.x >= 0 && at.y >= 0)
                    << lang << " " << name << " above buyer " << n << " at " << at.x << "," << at.y;
                EXPECT_GE(at.x, boards_right) << lang << " " << name << " left of buyer " << n << " over the board";
            }
        }
    }
}

// Every background the manifest declares fills the screen and hides what is behind it.
TEST(GameArt, BackgroundsAreOpaqueAndFillTheScreen)
{
    ShippedSkin shipped("en");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((kSource / "xml/resource.xml").c_str()));
    const std::string prefix = "root/game/background/";
    int backgrounds = 0;
    for (pugi::xml_node group : doc.child("ResourceManifest").children("Resources"))
        for (pugi::xml_node image : group.children("Image")) {
            const std::string id = image.attribute("id").as_string();
            if (id.compare(0, prefix.size(), prefix) != 0)
                continue;
            ++backgrounds;
            const Kit::ImagePtr picture = velto::kit::skin()->image(id);
            ASSERT_EQ(picture->GetWidth(), 800) << id;
            ASSERT_EQ(picture->GetHeight(), 600) << id;
            const std::uint32_t* bits = static_cast<Kit::MemoryImage*>(picture.get())->GetBits();
            int see_through = 0;
            for (int i = 0; i < 800 * 600; ++i)
                see_through += (bits[i] >> 24) != 0xFF;
            EXPECT_EQ(see_through, 0) << id;
        }
    // The survival mode's and at least the first location's.
    EXPECT_TRUE(velto::kit::skin()->find_image(prefix + "survival"));
    EXPECT_TRUE(velto::kit::skin()->find_image(prefix + "grandma_home"));
    EXPECT_GE(backgrounds, 2);
}

}  // namespace
