/*
 * Reads one game mode from the levels XML document into a map of locations, each holding its
 * levels in order. The board layouts are read first into name-keyed maps, then the mode element's
 * attributes become a default level that each level copies before applying its own attributes. A
 * location element named twice reuses the same LocationDesc, rereads its attributes and appends
 * its levels. The survival time is read apart from the rest, even when no boards are found.
 */
#include "petalines/desc/levels_desc.h"

#include "kit/util/string_util.h"
#include "petalines/desc/list_parsing.h"
#include "velto/kit/xml/document.h"
#include "velto/log/log.h"

#include <ostream>
#include <stdexcept>

namespace velto::petalines {

namespace {

namespace xml = velto::kit::xml;
using BoardMap = std::map<std::string, BoardDesc>;

// Each reader below changes the value only when the element has the attribute.
bool read_text(const xml::Node& node, const char* name, std::string& value)
{
    const xml::Attribute* attribute = node.find_attribute(name);
    if (attribute)
        value = Kit::WStringToString(attribute->value);
    return attribute != nullptr;
}

void read_int(const xml::Node& node, const char* name, std::int32_t& value)
{
    if (const xml::Attribute* attribute = node.find_attribute(name))
        value = xml::attribute_as_int(*attribute);
}

void read_float(const xml::Node& node, const char* name, float& value)
{
    if (const xml::Attribute* attribute = node.find_attribute(name))
        value = xml::attribute_as_float(*attribute);
}

void read_int_list(const xml::Node& node, const char* name, std::vector<std::int32_t>& values)
{
    std::string text;
    if (read_text(node, name, text))
        parse_int_list(text, values);
}

void read_name_list(const xml::Node& node, const char* name, std::vector<std::string>& values)
{
    std::string text;
    if (read_text(node, name, text))
        split_list(text, values);
}

// Taken only when the attribute holds exactly two numbers.
void read_pair(const xml::Node& node, const char* name, velto::math::Point2<std::int32_t>& pair)
{
    std::vector<std::int32_t> numbers;
    read_int_list(node, name, numbers);
    // Any other count, including a missing attribute, keeps the previous pair.
    if (numbers.size() == 2)
        pair = {numbers[0], numbers[1]};
}

void read_boards(const xml::Node& section, BoardMap& boards)
{
    // Clearing first means each read starts with no layouts.
    boards.clear();
    for (const xml::NodePtr& element : section.children) {
        // A second element of the same name is read over the first.
        BoardDesc& board = boards[element->name];
        // Width and height start over at 0, so a repeated element without them gets no size from
        // the earlier one.
        board.width = 0;
        board.height = 0;
        read_int(*element, "width", board.width);
        read_int(*element, "height", board.height);
        read_int_list(*element, "cells", board.cells);
        read_pair(*element, "position", board.position);
        read_pair(*element, "dimensions", board.dimensions);
    }
}

// A name the map lacks leaves the board as it was.
void read_board_name(const xml::Node& node, const char* name, const BoardMap& boards, BoardDesc& board)
{
    std::string board_name;
    if (!read_text(node, name, board_name))
        return;
    const auto found = boards.find(board_name);
    // Copies the whole layout, so each level has its own board and changing one leaves the map and
    // other levels unchanged.
    if (found != boards.end())
        board = found->second;
}

void read_level_desc(const xml::Node& node, LevelDesc& level, const BoardMap& boards, const BoardMap& puzzle_maps)
{
    // Board and puzzle map are read first; none of the later attributes depend on them.
    read_board_name(node, "board", boards, level.board);
    read_board_name(node, "puzzle_map", puzzle_maps, level.puzzle_map);
    read_text(node, "background", level.background);
    read_int(node, "petalines_count", level.petalines_count);
    read_text(node, "petalines_set", level.petalines_set);
    read_text(node, "skin_size_set", level.skin_size_set);
    read_text(node, "mode", level.mode);
    read_int(node, "count", level.count);
    read_float(node, "percent", level.percent);
    read_int(node, "turns_to_ill", level.turns_to_ill);
    read_int(node, "dec_turns", level.dec_turns);
    read_int(node, "dead_limit", level.dead_limit);
    read_int(node, "combs", level.combs);
    read_int(node, "butterfly", level.butterfly);
    read_float(node, "ill", level.ill);
    read_float(node, "grass", level.grass);
    read_text(node, "fairy_type", level.fairy_type);
}

void read_location_desc(const xml::Node& node, LocationDesc& location)
{
    location.name = node.name;
    read_name_list(node, "disable", location.disable);
    read_name_list(node, "enable", location.enable);
    read_name_list(node, "enable_bonuses", location.enable_bonuses);
    read_name_list(node, "bonus_prize", location.bonus_prize);
    // Without a map attribute the name is used, on a repeated location too, so a later element can
    // reset an earlier map value.
    if (!read_text(node, "map", location.map))
        location.map = location.name;
    // Reset so a repeated location that omits money_prize gives 0, not the earlier value.
    location.money_prize = 0;
    read_int(node, "money_prize", location.money_prize);
    read_text(node, "enable_mode", location.enable_mode);
}

}  // namespace

struct LevelsDesc::_Impl_ {
    std::string name;
    std::map<std::string, LocationDesc> locations;
    float survival_time = 60.0f;

    // The location of that name, made when it is new.
    LocationDesc& location_for(const std::string& location) { return locations[location]; }

    void read_mode(const xml::Node& mode, const BoardMap& boards, const BoardMap& puzzle_maps)
    {
        // Defaults come from the mode element's own attributes and start from LevelDesc's member
        // initialisers, such as a "red" fairy type.
        LevelDesc defaults;
        read_level_desc(mode, defaults, boards, puzzle_maps);
        for (const xml::NodePtr& location_node : mode.children) {
            // A location's background defaults that location's levels, and each level can still
            // replace it.
            std::string background = defaults.background;
            read_text(*location_node, "background", background);
            LocationDesc& location = location_for(location_node->name);
            read_location_desc(*location_node, location);
            for (const xml::NodePtr& level_node : location_node->children) {
                LevelDesc& level = location.levels.emplace_back(defaults);
                level.location = location_node->name;
                // Numbering follows the location's whole list, so a location given twice with 3
                // levels and then 2 more numbers the later ones 3 and 4.
                level.index = static_cast<std::int32_t>(location.levels.size() - 1);
                // Set before the level's own attributes, so a level background still wins.
                level.background = background;
                read_level_desc(*level_node, level, boards, puzzle_maps);
            }
        }
    }

    void read(const std::string& document_name)
    {
        // The game cannot be played from a part of its levels: a new player would find the map
        // already complete.
        xml::Document document;
        std::string fault;
        // Reading errors leave the constructor as std::runtime_error carrying the reader's fault
        // text.
        if (!xml::read_whole_nodes(document, document_name, fault))
            throw std::runtime_error("The levels document " + document_name + " cannot be read: " + fault);
        const xml::NodeList& roots = document.roots();
        // The mode element must exist; the lookup below repeats the check only to get the node.
        if (!xml::find_child(roots, name))
            throw std::runtime_error("The levels document " + document_name + " has no " + name);
        // Without a boards section no locations are read, even if the mode element has some.
        if (const xml::NodePtr boards_section = xml::find_child(roots, "root/boards")) {
            BoardMap boards;
            BoardMap puzzle_maps;
            read_boards(*boards_section, boards);
            // Puzzle maps are optional; a level naming one then keeps its default empty layout.
            if (const xml::NodePtr maps_section = xml::find_child(roots, "root/puzzle_maps"))
                read_boards(*maps_section, puzzle_maps);
            if (const xml::NodePtr mode = xml::find_child(roots, name))
                read_mode(*mode, boards, puzzle_maps);
        }
        // Read outside the boards branch, so it is taken even when no boards are found.
        if (const xml::NodePtr survival = xml::find_child(roots, "root/survival_time"))
            read_float(*survival, "time", survival_time);
    }
};

LevelsDesc::LevelsDesc(const std::string& mode_path, const std::string& document) : impl_(new _Impl_)
{
    impl_->name = mode_path;
    // The name must be set before read, which uses it as the mode element's path.
    impl_->read(document);
}

LevelsDesc::~LevelsDesc() = default;
LevelsDesc::LevelsDesc(LevelsDesc&&) noexcept = default;
LevelsDesc& LevelsDesc::operator=(LevelsDesc&&) noexcept = default;

const std::string& LevelsDesc::name() const { return impl_->name; }

const std::map<std::string, LocationDesc>& LevelsDesc::locations() const { return impl_->locations; }

const LocationDesc& LevelsDesc::location(const std::string& name) const
{
    const auto found = impl_->locations.find(name);
    if (found == impl_->locations.end())
        throw "Location not exist";
    return found->second;
}

std::int32_t LevelsDesc::level_count(const std::string& location_name) const
{
    return static_cast<std::int32_t>(location(location_name).levels.size());
}

const LevelDesc& LevelsDesc::level(const std::string& location_name, std::int32_t index) const
{
    const auto found = impl_->locations.find(location_name);
    // The unsigned cast turns a negative index into a large one, so -1 becomes 4294967295 and
    // throws as well.
    if (found == impl_->locations.end() || static_cast<std::uint32_t>(index) >= found->second.levels.size())
        throw "Level not exist";
    return found->second.levels[static_cast<std::uint32_t>(index)];
}

float LevelsDesc::survival_time() const { return impl_->survival_time; }

}  // namespace velto::petalines
