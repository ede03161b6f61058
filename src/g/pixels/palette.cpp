/*
 * Holds a palette's entries as packed little-endian bytes copied at construction, and answers
 * lookups by index, conversions to other type codes and nearest-colour searches. Every read goes
 * through entry(), which keeps the index inside the table, and every conversion goes through
 * convert_pixel_value. converted() fills and keeps one converted array, tagged by converted_type_;
 * assignment resets that tag.
 */
#include "g/pixels/palette.h"

#include "g/pixels/pel_fmt.h"

#include <cstring>

namespace velto::g {

namespace {

// Builds a value from 1 to 4 bytes, lowest first, so the three bytes b, g, r give b | g << 8 | r
// << 16.
uint32_t read_le(const uint8_t* at, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= uint32_t(at[i]) << (8 * i);
    return v;
}

// Stores the low `bytes` bytes of v, lowest first, and drops higher bits: a value written at 2
// bytes keeps only its low half.
void write_le(uint8_t* at, int bytes, uint32_t v)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

Palette::Palette(int entry_type, uint32_t count, const void* entries)
    : entry_type_(entry_type),
      count_(count),
      entries_(static_cast<const uint8_t*>(entries),
               static_cast<const uint8_t*>(entries) + size_t(count) * bytes_per_pixel(entry_type))
{}

// The converted cache is not copied. converted_type_ keeps its default of 0, so the copy converts
// again when asked.
Palette::Palette(const Palette& other) : entry_type_(other.entry_type_), count_(other.count_), entries_(other.entries_)
{}

Palette& Palette::operator=(const Palette& other)
{
    if (this == &other)
        return *this;
    entry_type_ = other.entry_type_;
    count_ = other.count_;
    entries_ = other.entries_;
    // The old converted array is dropped at the next request of converted().
    converted_type_ = 0;
    return *this;
}

uint32_t Palette::entry(uint32_t index) const
{
    if (count_ == 0)
        return 0;
    if (index >= count_)
        index = 0;
    const int bytes = bytes_per_pixel(entry_type_);
    return read_le(entries_.data() + size_t(index) * bytes, bytes);
}

uint32_t Palette::convert_entry(uint32_t index, int target_type) const
{
    if (entry_type_ == target_type)
        return entry(index);
    return convert_pixel_value(entry(index), entry_type_, target_type);
}

// Asking for the cached type returns the cached array without converting. Any other type
// zero-fills count * bytes and writes each entry through convert_entry; for example, 16 entries
// converted to Rgb565 give 32 bytes.
const uint8_t* Palette::converted(int target_type)
{
    if (target_type == converted_type_)
        return converted_type_ == 0 ? nullptr : converted_.data();
    const int bytes = bytes_per_pixel(target_type);
    converted_.assign(size_t(count_) * bytes, 0);
    converted_type_ = target_type;
    for (uint32_t i = 0; i < count_; ++i)
        write_le(converted_.data() + size_t(i) * bytes, bytes, convert_entry(i, target_type));
    return converted_.data();
}

uint32_t Palette::nearest(uint32_t argb) const
{
    if (count_ == 0)
        return 0;
    const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    uint32_t best = 0;
    // Only an entry with a squared distance below 10000 can replace index 0, and the strict <
    // keeps the first of equal distances. If no entry comes that close, the result is 0.
    int best_distance = 10000;
    for (uint32_t i = 0; i < count_; ++i) {
        // 24- and 32-bit entries are read as they are; 16-bit entries through
        // Rgbx8888; other entry types yield 0 (black).
        const uint32_t rgb = entry_type_ >= pel_type::rgb888 && entry_type_ <= pel_type::rgba8888
                                 ? entry(i) & 0x00FFFFFFu
                                 : convert_pixel_value(entry(i), entry_type_, pel_type::rgbx8888);
        const int dr = int((rgb >> 16) & 0xFF) - r, dg = int((rgb >> 8) & 0xFF) - g, db = int(rgb & 0xFF) - b;
        const int d = dr * dr + dg * dg + db * db;
        // An exact match ends the search at once.
        if (d == 0)
            return i;
        if (d < best_distance) {
            best_distance = d;
            best = i;
        }
    }
    return best;
}

void Palette::entry_rgba(uint8_t out[4], uint32_t index) const
{
    if (entry_type_ != pel_type::rgbx8888 && entry_type_ != pel_type::rgba8888) {
        std::memset(out, 0, 4);
        return;
    }
    const uint32_t v = entry(index);
    out[0] = static_cast<uint8_t>(v >> 16);
    out[1] = static_cast<uint8_t>(v >> 8);
    out[2] = static_cast<uint8_t>(v);
    if (entry_type_ == pel_type::rgba8888)
        out[3] = static_cast<uint8_t>(v >> 24);
}

}  // namespace velto::g
