#pragma once
// The description of one game mode ("root/adventure" or "root/survival") read from the levels
// document: its locations with their levels (each a full copy of the board layout it names) and
// the length of a survival level.
//
// Document layout: "root/boards" and "root/puzzle_maps" hold board layouts, one element each,
// named by their element names. The mode element's attributes are the defaults of all its levels;
// each child of the mode element is a location (given twice, the second adds its levels after the
// first's) and each child of a location a level, whose attributes override the defaults.
// "root/survival_time/@time" is the survival length in seconds.
#include "petalines/desc/level_desc.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace velto::petalines {

// Where the game reads the levels document, relative to the working folder.
inline constexpr const char* default_levels_document = "xml/levels.xml";

class LevelsDesc {
public:
    // Reads the mode's description; never fails. A document that is missing, cannot be read or
    // has no "root/boards" gives no locations (its survival time is still read).
    explicit LevelsDesc(const std::string& mode_path, const std::string& document = default_levels_document);
    ~LevelsDesc();
    LevelsDesc(LevelsDesc&&) noexcept;
    LevelsDesc& operator=(LevelsDesc&&) noexcept;

    // The mode path it was read for.
    const std::string& name() const;
    const LevelsDesc& self() const { return *this; }
    const std::map<std::string, LocationDesc>& locations() const;

    // These throw the plain text "Location not exist" for an unknown location.
    const LocationDesc& location(const std::string& name) const;
    std::int32_t level_count(const std::string& location) const;
    // Throws the plain text "Level not exist" for an unknown location or an index (taken without
    // sign) not below the location's level count.
    const LevelDesc& level(const std::string& location, std::int32_t index) const;

    // Seconds of a survival level; 60 unless the document says otherwise.
    float survival_time() const;

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::petalines
