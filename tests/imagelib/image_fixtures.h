#pragma once
// Small image files written by the tests themselves: TGA and GIF byte by byte (with our own
// LZW encoder), JPEG 2000 code streams of empty pictures byte by byte, PNG, JPEG and WebP
// through their libraries.
#include <png.h>
#include <webp/encode.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// libjpeg's headers use FILE and size_t without declaring them: <cstdio> comes first.
#include <jpeglib.h>

namespace fixtures {

using Bytes = std::string;

inline void put16(Bytes& b, int v)
{
    b.push_back(char(v & 0xFF));
    b.push_back(char((v >> 8) & 0xFF));
}

// A 32-bit uncompressed TGA; pixels 0xAARRGGBB, rows from the top. Stored bottom row first
// unless topDown, each row from the left unless rightToLeft.
inline Bytes tga(int w, int h, const std::vector<std::uint32_t>& pixels, int depth = 32, int imageType = 2,
                 const Bytes& id = "", bool topDown = false, bool rightToLeft = false)
{
    Bytes b;
    b.push_back(char(id.size()));
    b.push_back(0);
    b.push_back(char(imageType));
    put16(b, 0);
    put16(b, 0);
    b.push_back(0);
    put16(b, 0);
    put16(b, 0);
    put16(b, w);
    put16(b, h);
    b.push_back(char(depth));
    b.push_back(char((topDown ? 0x28 : 0x08) | (rightToLeft ? 0x10 : 0)));
    b += id;
    for (int i = 0; i < h; ++i) {
        const int row = topDown ? i : h - 1 - i;
        for (int i = 0; i < w; ++i) {
            const int x = rightToLeft ? w - 1 - i : i;
            const std::uint32_t p = pixels[std::size_t(row * w + x)];
            for (int k = 0; k < 4; ++k)
                b.push_back(char((p >> (8 * k)) & 0xFF));
        }
    }
    return b;
}

// LZW codes as a GIF stores them. Code sizes follow the decoder's rule: one table entry per
// code after the first since a clear, and one bit more once the next entry no longer fits
// (checked after every code, so a minimum code size of 1 widens after the first). With clears
// off the table is never reset: once full, it is used as it stands.
inline Bytes lzw(const std::vector<std::uint8_t>& indices, int minCodeSize, bool clears = true,
                 bool literalOnly = false)
{
    const int clear = 1 << minCodeSize;
    Bytes out;
    std::uint32_t acc = 0;
    int bits = 0;
    int size = 0, mask = 0, decoderNext = 0;
    bool first = true;
    std::map<std::pair<int, int>, int> dict;
    int next = 0;
    auto write = [&](int code) {
        acc |= std::uint32_t(code) << bits;
        bits += size;
        while (bits >= 8) {
            out.push_back(char(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    };
    auto reset = [&] {
        size = minCodeSize + 1;
        mask = (1 << size) - 1;
        decoderNext = clear + 2;
        first = true;
        dict.clear();
        next = clear + 2;
    };
    // Returns true when the table was full and a clear followed the code.
    auto emit = [&](int code) {
        write(code);
        if (!first && decoderNext < 4096)
            ++decoderNext;
        first = false;
        if ((decoderNext & mask) == 0 && decoderNext < 4096) {
            ++size;
            mask = (1 << size) - 1;
        }
        if (decoderNext == 4096 && clears) {
            write(clear);
            reset();
            return true;
        }
        return false;
    };
    reset();
    write(clear);
    if (indices.empty()) {
        write(clear + 1);
    } else {
        int w = indices[0];
        for (std::size_t i = 1; i < indices.size(); ++i) {
            const int c = indices[i];
            auto it = literalOnly ? dict.end() : dict.find({w, c});
            if (it != dict.end()) {
                w = it->second;
                continue;
            }
            if (!emit(w) && next < 4096)
                dict[{w, c}] = next++;
            w = c;
        }
        emit(w);
        write(clear + 1);
    }
    if (bits > 0)
        out.push_back(char(acc & 0xFF));
    return out;
}

struct GifOptions {
    int transparent = -1;  // index marked transparent by a graphic control extension
    bool interlaced = false;
    int minCodeSize = 2;
    bool clears = true;
    bool literalOnly = false;
    bool localTable = false;
};

// A GIF with one image; palette entries 0xRRGGBB; indices row by row from the top.
inline Bytes gif(int w, int h, const std::vector<std::uint32_t>& palette, const std::vector<std::uint8_t>& indices,
                 const GifOptions& o = {})
{
    int bitsField = 0;
    while ((2 << bitsField) < int(palette.size()))
        ++bitsField;
    Bytes table;
    for (int i = 0; i < (2 << bitsField); ++i) {
        const std::uint32_t c = i < int(palette.size()) ? palette[std::size_t(i)] : 0;
        table.push_back(char((c >> 16) & 0xFF));
        table.push_back(char((c >> 8) & 0xFF));
        table.push_back(char(c & 0xFF));
    }
    Bytes b = "GIF89a";
    put16(b, w);
    put16(b, h);
    b.push_back(char(o.localTable ? 0 : 0x80 | bitsField));
    b.push_back(0);
    b.push_back(0);
    if (!o.localTable)
        b += table;
    // An application extension is skipped by the reader.
    b += std::string("\x21\xFF\x0B"
                     "NETSCAPE2.0"
                     "\x03\x01\x00\x00\x00",
                     19);
    if (o.transparent >= 0) {
        b += "\x21\xF9\x04\x01";
        b.push_back(0);
        b.push_back(0);
        b.push_back(char(o.transparent));
        b.push_back(0);
    }
    b.push_back(0x2C);
    put16(b, 0);
    put16(b, 0);
    put16(b, w);
    put16(b, h);
    b.push_back(char((o.interlaced ? 0x40 : 0) | (o.localTable ? 0x80 | bitsField : 0)));
    if (o.localTable)
        b += table;
    std::vector<std::uint8_t> stored;
    if (o.interlaced) {
        const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int p = 0; p < 4; ++p)
            for (int r = start[p]; r < h; r += step[p])
                stored.insert(stored.end(), indices.begin() + r * w, indices.begin() + (r + 1) * w);
    } else {
        stored = indices;
    }
    b.push_back(char(o.minCodeSize));
    const Bytes data = lzw(stored, o.minCodeSize, o.clears, o.literalOnly);
    for (std::size_t i = 0; i < data.size(); i += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - i);
        b.push_back(char(n));
        b += data.substr(i, n);
    }
    b.push_back(0);
    b.push_back(0x3B);
    return b;
}

// PNG written with libpng from rows of raw samples in the given colour type and depth.
struct PngSpec {
    int width = 1, height = 1, bitDepth = 8, colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    bool interlaced = false;
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha;  // tRNS for palette images
    std::vector<std::vector<png_byte>> rows;
};

inline bool write_png(const std::string& path, const PngSpec& s)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(s.width), png_uint_32(s.height), s.bitDepth, s.colourType,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!s.palette.empty())
        png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
    if (!s.paletteAlpha.empty())
        png_set_tRNS(png, info, s.paletteAlpha.data(), int(s.paletteAlpha.size()), nullptr);
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (const auto& r : s.rows)
        rows.push_back(const_cast<png_bytep>(r.data()));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

// A JPEG of the given components (1 grey, 3 RGB, 4 CMYK) with every sample as given,
// Huffman-coded or arithmetic-coded.
inline bool write_jpeg(const std::string& path, int w, int h, int components, const std::vector<std::uint8_t>& samples,
                       bool arithmetic = false)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    cinfo.arith_code = arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + std::size_t(cinfo.next_scanline) * w * components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(f) == 0;
}

// A lossless WebP of pixels 0xAARRGGBB.
inline Bytes webp_lossless(int w, int h, const std::vector<std::uint32_t>& pixels)
{
    std::uint8_t* out = nullptr;
    const std::size_t n = WebPEncodeLosslessBGRA(reinterpret_cast<const std::uint8_t*>(pixels.data()), w, h, w * 4,
                                                 &out);
    Bytes b(reinterpret_cast<const char*>(out), n);
    WebPFree(out);
    return b;
}

struct J2kGrid {
    std::uint32_t width = 8, height = 8;
    std::uint32_t tileWidth = 0, tileHeight = 0;  // 0: one tile
    int components = 1;
};

inline void putBig(Bytes& b, std::uint32_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        b.push_back(char((v >> (8 * i)) & 0xFF));
}

// A JPEG 2000 code stream of 8-bit unsigned components, no wavelet levels, one layer and one
// tile-part holding an empty packet: every sample decodes as the mid value 128.
inline Bytes j2k_blank(const J2kGrid& g)
{
    Bytes b("\xFF\x4F\xFF\x51", 4);
    putBig(b, 38 + 3 * std::uint32_t(g.components), 2);
    putBig(b, 0, 2);
    for (std::uint32_t v : {g.width, g.height, 0u, 0u, g.tileWidth ? g.tileWidth : g.width,
                            g.tileHeight ? g.tileHeight : g.height, 0u, 0u})
        putBig(b, v, 4);
    putBig(b, std::uint32_t(g.components), 2);
    for (int c = 0; c < g.components; ++c)
        b += Bytes("\x07\x01\x01", 3);
    b += Bytes("\xFF\x52\x00\x0C\x00\x00\x00\x01\x00\x00\x04\x04\x00\x01", 14);      // COD
    b += Bytes("\xFF\x5C\x00\x04\x40\x40", 6);                                       // QCD
    b += Bytes("\xFF\x90\x00\x0A\x00\x00\x00\x00\x00\x0F\x00\x01\xFF\x93\x00", 15);  // SOT, SOD, packet
    b += Bytes("\xFF\xD9", 2);
    return b;
}

// The same code stream in a JP2 file: signature, file type, header (image header and an
// enumerated grey or sRGB colour space) and the code stream box.
inline Bytes jp2_blank(const J2kGrid& g)
{
    Bytes b("\x00\x00\x00\x0CjP  \r\n\x87\n", 12);
    b += Bytes("\x00\x00\x00\x14"
               "ftypjp2 \x00\x00\x00\x00jp2 ",
               20);
    b += Bytes("\x00\x00\x00\x2Djp2h\x00\x00\x00\x16ihdr", 16);
    putBig(b, g.height, 4);
    putBig(b, g.width, 4);
    putBig(b, std::uint32_t(g.components), 2);
    b += Bytes("\x07\x07\x00\x00", 4);
    b += Bytes("\x00\x00\x00\x0F"
               "colr\x01\x00\x00",
               11);
    putBig(b, g.components >= 3 ? 16 : 17, 4);
    const Bytes codeStream = j2k_blank(g);
    putBig(b, std::uint32_t(8 + codeStream.size()), 4);
    return b + "jp2c" + codeStream;
}

}  // namespace fixtures
