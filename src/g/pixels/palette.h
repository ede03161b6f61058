#pragma once
// Colour table of 8-bit indexed pixels, with a cache of its entries converted
// to one other pixel type.

#include <cstdint>
#include <vector>

namespace velto::g {

class Palette {
public:
    // entry_type: a type code 1 to 8; entries: count pixels of that type, packed.
    Palette(int entry_type, uint32_t count, const void* entries);
    Palette(const Palette& other);
    Palette& operator=(const Palette& other);

    int entry_type() const { return entry_type_; }
    uint32_t size() const { return count_; }
    const uint8_t* entries() const { return entries_.data(); }

    // Entry `index` as a pixel value of its own type. An index past the table
    // reads entry 0 (an empty palette reads 0), so a stray index never reads
    // outside the table.
    uint32_t entry(uint32_t index) const;

    // Entry `index` converted to the target type code.
    uint32_t convert_entry(uint32_t index, int target_type) const;

    // All entries converted to the target type, packed little-endian at the
    // target's bytes per pixel; kept until another type is asked for.
    // Null for a palette never converted asked for type 0.
    const uint8_t* converted(int target_type);

    // Index of the entry nearest to a 0xAARRGGBB colour (alpha ignored).
    uint32_t nearest(uint32_t argb) const;

    // Entry as red, green, blue, alpha bytes for Rgbx8888 / Rgba8888 entries
    // (the fourth byte is left alone for Rgbx8888); four zeros otherwise.
    void entry_rgba(uint8_t out[4], uint32_t index) const;

private:
    int entry_type_;
    uint32_t count_;
    std::vector<uint8_t> entries_;
    std::vector<uint8_t> converted_;
    int converted_type_ = 0;
};

}  // namespace velto::g
