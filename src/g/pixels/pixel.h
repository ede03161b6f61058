#pragma once
// Pixel type codes and the eight pixel structs of the pixel library.
//
// A pixel value travels as a uint32 holding the pixel's bytes little-endian in
// its low bits. Every struct describes where its channels lie in that value, so
// conversions, copies and blends are written once as templates over the structs.

#include <cstdint>

namespace velto::g {

// Type codes name every pixel format; 10 to 12 are reserved codes that no
// image uses but that dispatch still accepts.
namespace pel_type {
inline constexpr int none = 0;
inline constexpr int rgb888 = 1;
inline constexpr int rgbx8888 = 2;
inline constexpr int rgba8888 = 3;
inline constexpr int rgb565 = 4;
inline constexpr int rgbx5551 = 5;
inline constexpr int rgba5551 = 6;
inline constexpr int rgbx4444 = 7;
inline constexpr int rgba4444 = 8;
inline constexpr int index8 = 9;
inline constexpr int reserved10 = 10;
inline constexpr int reserved11 = 11;
inline constexpr int reserved12 = 12;
inline constexpr int count = 13;
}  // namespace pel_type

// Bytes per pixel of a type code (codes 0 to 12); 0 for any other value.
inline constexpr int bytes_per_pixel(int type)
{
    constexpr int table[pel_type::count] = {4, 3, 4, 4, 2, 2, 2, 2, 2, 1, 2, 4, 2};
    return type >= 0 && type < pel_type::count ? table[type] : 0;
}

// Position and width of one channel inside a pixel value; width 0 = absent.
struct ChannelField {
    unsigned shift;
    unsigned bits;
};

inline constexpr uint32_t channel_mask(unsigned bits) { return bits >= 32 ? ~0u : (1u << bits) - 1u; }

// Common shape of the pixel structs stored as one little-endian machine word.
// spare_mask: filler bits the struct never writes on conversion;
// key_mask: the bits a colour-key comparison looks at.
template <int Code, class Word, ChannelField R, ChannelField G, ChannelField B, ChannelField A, uint32_t Spare,
          uint32_t Key>
struct WordPel {
    static constexpr int type = Code;
    static constexpr int bytes = sizeof(Word);
    static constexpr ChannelField red = R, green = G, blue = B, alpha = A;
    static constexpr bool has_alpha = A.bits != 0;
    static constexpr uint32_t spare_mask = Spare;
    static constexpr uint32_t key_mask = Key;

    Word bits;

    uint32_t value() const { return bits; }
    void set_value(uint32_t v) { bits = static_cast<Word>(v); }
};

// Bits 0-7 blue, 8-15 green, 16-23 red, 24-31 filler.
struct Rgbx8888 : WordPel<pel_type::rgbx8888, uint32_t, ChannelField{16, 8}, ChannelField{8, 8}, ChannelField{0, 8},
                          ChannelField{24, 0}, 0xFF000000u, 0x00FFFFFFu> {};
// 0xAARRGGBB.
struct Rgba8888 : WordPel<pel_type::rgba8888, uint32_t, ChannelField{16, 8}, ChannelField{8, 8}, ChannelField{0, 8},
                          ChannelField{24, 8}, 0u, 0xFFFFFFFFu> {};
// Bits 0-4 blue, 5-10 green, 11-15 red.
struct Rgb565 : WordPel<pel_type::rgb565, uint16_t, ChannelField{11, 5}, ChannelField{5, 6}, ChannelField{0, 5},
                        ChannelField{15, 0}, 0u, 0xFFFFu> {};
// Bits 0-4 blue, 5-9 green, 10-14 red, bit 15 filler.
struct Rgbx5551 : WordPel<pel_type::rgbx5551, uint16_t, ChannelField{10, 5}, ChannelField{5, 5}, ChannelField{0, 5},
                          ChannelField{15, 0}, 0x8000u, 0x7FFFu> {};
// Bits 0-4 blue, 5-9 green, 10-14 red, bit 15 alpha.
struct Rgba5551 : WordPel<pel_type::rgba5551, uint16_t, ChannelField{10, 5}, ChannelField{5, 5}, ChannelField{0, 5},
                          ChannelField{15, 1}, 0u, 0xFFFFu> {};
// Bits 0-3 blue, 4-7 green, 8-11 red, 12-15 filler.
struct Rgbx4444 : WordPel<pel_type::rgbx4444, uint16_t, ChannelField{8, 4}, ChannelField{4, 4}, ChannelField{0, 4},
                          ChannelField{12, 0}, 0xF000u, 0x0FFFu> {};
// Bits 0-3 blue, 4-7 green, 8-11 red, 12-15 alpha.
struct Rgba4444 : WordPel<pel_type::rgba4444, uint16_t, ChannelField{8, 4}, ChannelField{4, 4}, ChannelField{0, 4},
                          ChannelField{12, 4}, 0u, 0xFFFFu> {};

// Three bytes in memory order blue, green, red; its value is blue | green << 8 | red << 16.
struct Rgb888 {
    static constexpr int type = pel_type::rgb888;
    static constexpr int bytes = 3;
    static constexpr ChannelField red = {16, 8}, green = {8, 8}, blue = {0, 8}, alpha = {24, 0};
    static constexpr bool has_alpha = false;
    static constexpr uint32_t spare_mask = 0;
    static constexpr uint32_t key_mask = 0x00FFFFFFu;

    uint8_t b, g, r;

    uint32_t value() const { return b | uint32_t(g) << 8 | uint32_t(r) << 16; }
    void set_value(uint32_t v)
    {
        b = static_cast<uint8_t>(v);
        g = static_cast<uint8_t>(v >> 8);
        r = static_cast<uint8_t>(v >> 16);
    }
};

// Type code 9: one palette index byte.
struct Index8 {
    static constexpr int type = pel_type::index8;
    static constexpr int bytes = 1;
    uint8_t index;
};

// Reserved codes: no layout; they only select their visit.
struct Reserved10 {
    static constexpr int type = pel_type::reserved10;
};
struct Reserved11 {
    static constexpr int type = pel_type::reserved11;
};
struct Reserved12 {
    static constexpr int type = pel_type::reserved12;
};

static_assert(sizeof(Rgbx8888) == 4 && sizeof(Rgba8888) == 4 && sizeof(Rgb888) == 3 && sizeof(Rgb565) == 2 &&
              sizeof(Rgbx5551) == 2 && sizeof(Rgba5551) == 2 && sizeof(Rgbx4444) == 2 && sizeof(Rgba4444) == 2 &&
              sizeof(Index8) == 1);

template <class P>
concept PixelStruct = requires
{
    P::red.bits;
    P::key_mask;
};

// Calls f(P{}) with the pixel struct of a type code 1 to 8; returns false for any other code.
template <class F>
bool with_pixel_struct(int type, F&& f)
{
    switch (type) {
    case pel_type::rgb888:
        f(Rgb888{});
        return true;
    case pel_type::rgbx8888:
        f(Rgbx8888{});
        return true;
    case pel_type::rgba8888:
        f(Rgba8888{});
        return true;
    case pel_type::rgb565:
        f(Rgb565{});
        return true;
    case pel_type::rgbx5551:
        f(Rgbx5551{});
        return true;
    case pel_type::rgba5551:
        f(Rgba5551{});
        return true;
    case pel_type::rgbx4444:
        f(Rgbx4444{});
        return true;
    case pel_type::rgba4444:
        f(Rgba4444{});
        return true;
    default:
        return false;
    }
}

}  // namespace velto::g
