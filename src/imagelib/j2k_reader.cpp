// JPEG 2000 through the OpenJPEG shared library, loaded by name when it is installed.
// Without it (or with an unusable one) every JPEG 2000 load fails.
#include "imagelib/image_file_io.h"
#include "imagelib/image_lib.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace ImageLib {
namespace {

constexpr const char* kLibraryName = "libopenjp2.so.7";

// The parts of the library's interface the reader uses (ABI of OpenJPEG 2.x).
using OpjBool = int;
struct OpjCodec;
struct OpjStream;
struct OpjImageComp {
    std::uint32_t dx, dy, w, h, x0, y0, prec, bpp, sgnd, resno_decoded, factor;
    std::int32_t* data;
    std::uint16_t alpha;
};
struct OpjImage {
    std::uint32_t x0, y0, x1, y1, numcomps;
    int color_space;
    OpjImageComp* comps;
    std::uint8_t* icc_profile_buf;
    std::uint32_t icc_profile_len;
};
enum { kCodecJ2k = 0, kCodecJp2 = 2 };
enum { kSpaceUnknown = -1, kSpaceUnspecified = 0, kSpaceSrgb = 1, kSpaceGray = 2 };
// Room for the library's decoder parameter record, which the reader only passes through.
constexpr std::size_t kParameterBytes = 64 * 1024;

using ReadFn = std::size_t (*)(void*, std::size_t, void*);
using SkipFn = std::int64_t (*)(std::int64_t, void*);
using SeekFn = OpjBool (*)(std::int64_t, void*);
using FreeFn = void (*)(void*);

struct Library {
    void* handle = nullptr;
    bool unresolved = true;
    const char* (*version)();
    OpjCodec* (*create_decompress)(int);
    void (*set_default_decoder_parameters)(void*);
    OpjBool (*setup_decoder)(OpjCodec*, void*);
    OpjStream* (*stream_create)(std::size_t, OpjBool);
    void (*stream_set_read_function)(OpjStream*, ReadFn);
    void (*stream_set_skip_function)(OpjStream*, SkipFn);
    void (*stream_set_seek_function)(OpjStream*, SeekFn);
    void (*stream_set_user_data)(OpjStream*, void*, FreeFn);
    void (*stream_set_user_data_length)(OpjStream*, std::uint64_t);
    OpjBool (*read_header)(OpjStream*, OpjCodec*, OpjImage**);
    OpjBool (*decode)(OpjCodec*, OpjStream*, OpjImage*);
    OpjBool (*end_decompress)(OpjCodec*, OpjStream*);
    void (*stream_destroy)(OpjStream*);
    void (*destroy_codec)(OpjCodec*);
    void (*image_destroy)(OpjImage*);
};
Library gLibrary;

template <typename F>
bool Resolve(F& fn, const char* name)
{
    fn = reinterpret_cast<F>(dlsym(gLibrary.handle, name));
    return fn != nullptr;
}

bool ResolveAll()
{
    Library& l = gLibrary;
    return Resolve(l.version, "opj_version") && Resolve(l.create_decompress, "opj_create_decompress") &&
           Resolve(l.set_default_decoder_parameters, "opj_set_default_decoder_parameters") &&
           Resolve(l.setup_decoder, "opj_setup_decoder") && Resolve(l.stream_create, "opj_stream_create") &&
           Resolve(l.stream_set_read_function, "opj_stream_set_read_function") &&
           Resolve(l.stream_set_skip_function, "opj_stream_set_skip_function") &&
           Resolve(l.stream_set_seek_function, "opj_stream_set_seek_function") &&
           Resolve(l.stream_set_user_data, "opj_stream_set_user_data") &&
           Resolve(l.stream_set_user_data_length, "opj_stream_set_user_data_length") &&
           Resolve(l.read_header, "opj_read_header") && Resolve(l.decode, "opj_decode") &&
           Resolve(l.end_decompress, "opj_end_decompress") && Resolve(l.stream_destroy, "opj_stream_destroy") &&
           Resolve(l.destroy_codec, "opj_destroy_codec") && Resolve(l.image_destroy, "opj_image_destroy");
}

// Stream call-backs over the open file.
std::size_t StreamRead(void* buffer, std::size_t count, void* user)
{
    const std::size_t n = static_cast<FileReader*>(user)->Read(buffer, count);
    return n == 0 ? std::size_t(-1) : n;
}
OpjBool StreamSeek(std::int64_t position, void* user)
{
    return static_cast<FileReader*>(user)->Seek(long(position), SEEK_SET);
}
std::int64_t StreamSkip(std::int64_t count, void* user)
{
    auto* file = static_cast<FileReader*>(user);
    return file->Seek(long(count), SEEK_CUR) ? count : -1;
}
void StreamFree(void*) {}

struct Decoding {
    OpjCodec* codec = nullptr;
    OpjStream* stream = nullptr;
    OpjImage* image = nullptr;
    ~Decoding()
    {
        if (image)
            gLibrary.image_destroy(image);
        if (stream)
            gLibrary.stream_destroy(stream);
        if (codec)
            gLibrary.destroy_codec(codec);
    }
};

// The image and tile grid a code stream declares in its SIZ segment, read before the library
// sees the file: the library lays out every tile and component while reading the header, so a
// damaged grid would cost its memory and time before the picture could be refused.
struct DeclaredGrid {
    std::uint32_t xsiz, ysiz, xosiz, yosiz, xtsiz, ytsiz, xtosiz, ytosiz;
    std::uint16_t components;
};

std::uint32_t BigEndian(const std::uint8_t* p, int bytes)
{
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | p[i];
    return v;
}

// Moves the file to the code stream: at the start of a raw code stream, or at the contents of
// a JP2 file's first "jp2c" box.
bool FindCodeStream(FileReader& file, bool rawCodeStream, std::uint64_t fileBytes)
{
    if (rawCodeStream)
        return true;
    std::uint64_t at = 0;
    while (at + 8 <= fileBytes) {
        std::uint8_t head[16];
        if (!file.Seek(long(at), SEEK_SET) || !file.ReadExact(head, 8))
            return false;
        std::uint64_t length = BigEndian(head, 4);
        std::uint64_t headBytes = 8;
        if (length == 1) {  // a 64-bit length follows
            if (!file.ReadExact(head + 8, 8))
                return false;
            length = std::uint64_t(BigEndian(head + 8, 4)) << 32 | BigEndian(head + 12, 4);
            headBytes = 16;
        }
        if (std::memcmp(head + 4, "jp2c", 4) == 0)
            return file.Seek(long(at + headBytes), SEEK_SET);
        if (length == 0 || length < headBytes || length > fileBytes - at)
            return false;  // the last box, or damage
        at += length;
    }
    return false;
}

bool ReadDeclaredGrid(FileReader& file, bool rawCodeStream, std::uint64_t fileBytes, DeclaredGrid* grid)
{
    // SOC, then SIZ: marker, length, capabilities, eight 32-bit sizes and the component count.
    std::uint8_t siz[4 + 4 + 32 + 2];
    if (!FindCodeStream(file, rawCodeStream, fileBytes) || !file.ReadExact(siz, sizeof siz))
        return false;
    if (BigEndian(siz, 2) != 0xFF4F || BigEndian(siz + 2, 2) != 0xFF51)
        return false;
    std::uint32_t* fields[] = {&grid->xsiz,  &grid->ysiz,  &grid->xosiz,  &grid->yosiz,
                               &grid->xtsiz, &grid->ytsiz, &grid->xtosiz, &grid->ytosiz};
    for (int i = 0; i < 8; ++i)
        *fields[i] = BigEndian(siz + 8 + 4 * i, 4);
    grid->components = std::uint16_t(BigEndian(siz + 40, 2));
    return file.Seek(0, SEEK_SET);
}

// Every tile an encoder writes takes at least its tile-part header (SOT) and SOD marker.
constexpr std::uint64_t kMinTileBytes = 14;

// Whether the grid makes sense and is no bigger than a file of this length may declare: as
// many pixels as the other readers allow, a tile-part per tile, at most the 4 components the
// reader converts.
bool GridFits(const std::string& fileName, const DeclaredGrid& g, std::uint64_t fileBytes)
{
    if (g.components == 0 || g.components > 4)
        return false;
    if (g.xosiz >= g.xsiz || g.yosiz >= g.ysiz || g.xtsiz == 0 || g.ytsiz == 0)
        return false;
    if (g.xtosiz > g.xosiz || g.ytosiz > g.yosiz)
        return false;
    if (!ImageSizeFits(fileName, std::int64_t(g.xsiz) - g.xosiz, std::int64_t(g.ysiz) - g.yosiz, fileBytes))
        return false;
    const std::uint64_t across = (std::uint64_t(g.xsiz) - g.xtosiz + g.xtsiz - 1) / g.xtsiz;
    const std::uint64_t down = (std::uint64_t(g.ysiz) - g.ytosiz + g.ytsiz - 1) / g.ytsiz;
    return across * down <= fileBytes / kMinTileBytes;
}

// A component's sample as 8 bits.
std::uint32_t Sample(const OpjImageComp& c, std::size_t i)
{
    std::int64_t v = c.data[i];
    if (c.sgnd)
        v += std::int64_t(1) << (c.prec - 1);
    const std::int64_t max = (std::int64_t(1) << c.prec) - 1;
    v = v < 0 ? 0 : (v > max ? max : v);
    return std::uint32_t(c.prec == 8 ? v : (v * 255 + max / 2) / max);
}

// Whether the picture is one Convert can turn into pixels: 1 to 4 equal components of 1 to 16
// bits in a grey or RGB space, no more pixels than a file of its length may declare. Checked
// before decoding too, so a damaged header costs neither the memory nor the time of a decode.
bool Convertible(const std::string& fileName, const OpjImage& j, std::uint64_t fileBytes)
{
    const std::uint32_t n = j.numcomps;
    if (n == 0 || n > 4 || !j.comps)
        return false;
    if (j.color_space != kSpaceUnknown && j.color_space != kSpaceUnspecified && j.color_space != kSpaceSrgb &&
        j.color_space != kSpaceGray)
        return false;
    const OpjImageComp& first = j.comps[0];
    for (std::uint32_t c = 0; c < n; ++c) {
        const OpjImageComp& comp = j.comps[c];
        if (comp.w != first.w || comp.h != first.h || comp.prec < 1 || comp.prec > 16)
            return false;
    }
    return ImageSizeFits(fileName, std::int64_t(j.x1) - j.x0, std::int64_t(j.y1) - j.y0, fileBytes) &&
           ImageSizeFits(fileName, first.w, first.h, fileBytes);
}

Image* Convert(const std::string& fileName, const OpjImage& j, std::uint64_t fileBytes, bool ignoreAlpha)
{
    if (!Convertible(fileName, j, fileBytes))
        return nullptr;
    const std::uint32_t n = j.numcomps;
    for (std::uint32_t c = 0; c < n; ++c)
        if (!j.comps[c].data)
            return nullptr;
    const OpjImageComp& first = j.comps[0];
    std::unique_ptr<Image> image(new Image(int(first.w), int(first.h)));
    const std::size_t count = std::size_t(first.w) * first.h;
    const bool colour = n >= 3;
    const bool hasAlpha = n == 2 || n == 4;
    std::uint32_t* bits = image->GetBits();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t r = Sample(j.comps[0], i);
        const std::uint32_t g = colour ? Sample(j.comps[1], i) : r;
        const std::uint32_t b = colour ? Sample(j.comps[2], i) : r;
        const std::uint32_t a = (hasAlpha && !ignoreAlpha) ? Sample(j.comps[n - 1], i) : 0xFF;
        bits[i] = a << 24 | r << 16 | g << 8 | b;
    }
    return image.release();
}

}  // namespace

void InitJPEG2000()
{
    if (gLibrary.handle)
        return;
    gLibrary.handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    gLibrary.unresolved = true;
}

void CloseJPEG2000()
{
    if (gLibrary.handle)
        dlclose(gLibrary.handle);
    gLibrary.handle = nullptr;
    gLibrary.unresolved = true;
}

bool IsJPEG2000Loaded() { return gLibrary.handle != nullptr; }

Image* ReadJ2kImage(const std::string& fileName)
{
    if (!gLibrary.handle)
        return nullptr;
    FileReader file(fileName.c_str());
    if (!file.IsOpen())
        return nullptr;

    if (gLibrary.unresolved) {
        if (!ResolveAll() || std::atoi(gLibrary.version()) < 2) {
            CloseJPEG2000();
            return nullptr;
        }
        gLibrary.unresolved = false;
    }

    const std::uint64_t fileBytes = file.Remaining();
    std::uint8_t magic[4] = {};
    if (!file.ReadExact(magic, 4) || !file.Seek(0, SEEK_SET))
        return nullptr;
    // A raw code stream starts with its SOC marker; anything else is taken for the JP2 box format.
    const bool rawCodeStream = magic[0] == 0xFF && magic[1] == 0x4F;
    const int format = rawCodeStream ? kCodecJ2k : kCodecJp2;
    DeclaredGrid grid;
    if (!ReadDeclaredGrid(file, rawCodeStream, fileBytes, &grid) || !GridFits(fileName, grid, fileBytes))
        return nullptr;

    Decoding d;
    d.codec = gLibrary.create_decompress(format);
    if (!d.codec)
        return nullptr;
    auto parameters = std::make_unique<std::uint64_t[]>(kParameterBytes / 8);
    gLibrary.set_default_decoder_parameters(parameters.get());
    if (!gLibrary.setup_decoder(d.codec, parameters.get()))
        return nullptr;
    d.stream = gLibrary.stream_create(64 * 1024, 1);
    if (!d.stream)
        return nullptr;
    gLibrary.stream_set_read_function(d.stream, StreamRead);
    gLibrary.stream_set_skip_function(d.stream, StreamSkip);
    gLibrary.stream_set_seek_function(d.stream, StreamSeek);
    gLibrary.stream_set_user_data(d.stream, &file, StreamFree);
    gLibrary.stream_set_user_data_length(d.stream, fileBytes);

    if (!gLibrary.read_header(d.stream, d.codec, &d.image) || !d.image)
        return nullptr;
    if (!Convertible(fileName, *d.image, fileBytes))
        return nullptr;
    if (!gLibrary.decode(d.codec, d.stream, d.image) || !gLibrary.end_decompress(d.codec, d.stream))
        return nullptr;
    return Convert(fileName, *d.image, fileBytes, gIgnoreJPEG2000Alpha);
}

}  // namespace ImageLib
