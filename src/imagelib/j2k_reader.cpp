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
bool Resolve(F& fn, const char* name) {
    fn = reinterpret_cast<F>(dlsym(gLibrary.handle, name));
    return fn != nullptr;
}

bool ResolveAll() {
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
std::size_t StreamRead(void* buffer, std::size_t count, void* user) {
    const std::size_t n = static_cast<FileReader*>(user)->Read(buffer, count);
    return n == 0 ? std::size_t(-1) : n;
}
OpjBool StreamSeek(std::int64_t position, void* user) {
    return static_cast<FileReader*>(user)->Seek(long(position), SEEK_SET);
}
std::int64_t StreamSkip(std::int64_t count, void* user) {
    auto* file = static_cast<FileReader*>(user);
    return file->Seek(long(count), SEEK_CUR) ? count : -1;
}
void StreamFree(void*) {}

struct Decoding {
    OpjCodec* codec = nullptr;
    OpjStream* stream = nullptr;
    OpjImage* image = nullptr;
    ~Decoding() {
        if (image) gLibrary.image_destroy(image);
        if (stream) gLibrary.stream_destroy(stream);
        if (codec) gLibrary.destroy_codec(codec);
    }
};

// A component's sample as 8 bits.
std::uint32_t Sample(const OpjImageComp& c, std::size_t i) {
    std::int64_t v = c.data[i];
    if (c.sgnd) v += std::int64_t(1) << (c.prec - 1);
    const std::int64_t max = (std::int64_t(1) << c.prec) - 1;
    v = v < 0 ? 0 : (v > max ? max : v);
    return std::uint32_t(c.prec == 8 ? v : (v * 255 + max / 2) / max);
}

Image* Convert(const OpjImage& j, bool ignoreAlpha) {
    const std::uint32_t n = j.numcomps;
    if (n == 0 || n > 4 || !j.comps) return nullptr;
    if (j.color_space != kSpaceUnknown && j.color_space != kSpaceUnspecified && j.color_space != kSpaceSrgb &&
        j.color_space != kSpaceGray)
        return nullptr;
    const OpjImageComp& first = j.comps[0];
    for (std::uint32_t c = 0; c < n; ++c) {
        const OpjImageComp& comp = j.comps[c];
        if (comp.w != first.w || comp.h != first.h || !comp.data || comp.prec < 1 || comp.prec > 16) return nullptr;
    }
    if (first.w == 0 || first.h == 0 || first.w > 0x7FFFFFFF || first.h > 0x7FFFFFFF) return nullptr;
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

void InitJPEG2000() {
    if (gLibrary.handle) return;
    gLibrary.handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    gLibrary.unresolved = true;
}

void CloseJPEG2000() {
    if (gLibrary.handle) dlclose(gLibrary.handle);
    gLibrary.handle = nullptr;
    gLibrary.unresolved = true;
}

bool IsJPEG2000Loaded() { return gLibrary.handle != nullptr; }

Image* ReadJ2kImage(const std::string& fileName) {
    if (!gLibrary.handle) return nullptr;
    FileReader file(fileName.c_str());
    if (!file.IsOpen()) return nullptr;

    if (gLibrary.unresolved) {
        if (!ResolveAll() || std::atoi(gLibrary.version()) < 2) {
            CloseJPEG2000();
            return nullptr;
        }
        gLibrary.unresolved = false;
    }

    const std::uint64_t fileBytes = file.Remaining();
    std::uint8_t magic[4] = {};
    if (!file.ReadExact(magic, 4) || !file.Seek(0, SEEK_SET)) return nullptr;
    // A raw code stream starts with its SOC marker; anything else is taken for the JP2 box format.
    const int format = (magic[0] == 0xFF && magic[1] == 0x4F) ? kCodecJ2k : kCodecJp2;

    Decoding d;
    d.codec = gLibrary.create_decompress(format);
    if (!d.codec) return nullptr;
    auto parameters = std::make_unique<std::uint64_t[]>(kParameterBytes / 8);
    gLibrary.set_default_decoder_parameters(parameters.get());
    if (!gLibrary.setup_decoder(d.codec, parameters.get())) return nullptr;
    d.stream = gLibrary.stream_create(64 * 1024, 1);
    if (!d.stream) return nullptr;
    gLibrary.stream_set_read_function(d.stream, StreamRead);
    gLibrary.stream_set_skip_function(d.stream, StreamSkip);
    gLibrary.stream_set_seek_function(d.stream, StreamSeek);
    gLibrary.stream_set_user_data(d.stream, &file, StreamFree);
    gLibrary.stream_set_user_data_length(d.stream, fileBytes);

    if (!gLibrary.read_header(d.stream, d.codec, &d.image) || !d.image) return nullptr;
    if (!ImageSizeValid(std::int64_t(d.image->x1) - d.image->x0, std::int64_t(d.image->y1) - d.image->y0))
        return nullptr;
    if (!gLibrary.decode(d.codec, d.stream, d.image) || !gLibrary.end_decompress(d.codec, d.stream)) return nullptr;
    return Convert(*d.image, gIgnoreJPEG2000Alpha);
}

}  // namespace ImageLib
