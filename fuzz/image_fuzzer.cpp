// Image files, one target per format: the input is a file of the format, read by its reader
// from an in-memory file through the image layer's file functions. FUZZ_IMAGE_READER names the
// reader (ImageLib::ReadPngImage, ...).
#include "fuzz_support.h"
#include "imagelib/image_file_io.h"
#include "imagelib/image_lib.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The one in-memory file: the current input, under any name.
struct MemoryFile {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
    bool open = false;
};
MemoryFile g_file;

ImageLib::ImageFile* Open(const char*, const char* mode)
{
    if (g_file.open || std::strchr(mode, 'w'))
        return nullptr;
    g_file.open = true;
    g_file.position = 0;
    return reinterpret_cast<ImageLib::ImageFile*>(&g_file);
}
int Close(ImageLib::ImageFile*)
{
    g_file.open = false;
    return 0;
}
int Read(void* buffer, int elemSize, int count, ImageLib::ImageFile*)
{
    if (elemSize <= 0 || count <= 0)
        return 0;
    const std::size_t whole = std::min<std::size_t>(std::size_t(count), (g_file.size - g_file.position) / elemSize);
    std::memcpy(buffer, g_file.data + g_file.position, whole * elemSize);
    g_file.position += whole * elemSize;
    return int(whole);
}
int Seek(ImageLib::ImageFile*, long offset, int origin)
{
    const long base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? long(g_file.position) : long(g_file.size);
    if (offset > long(g_file.size) - base || base + offset < 0)
        return -1;
    g_file.position = std::size_t(base + offset);
    return 0;
}
int Tell(ImageLib::ImageFile*) { return int(g_file.position); }
bool Exists(const char*) { return true; }

const ImageLib::ImageFileFunctions kMemoryFiles = {Open, Close, Read, Seek, Tell, Exists};

}  // namespace

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        ImageLib::SetImageFileFunctions(&kMemoryFiles);
        ImageLib::InitJPEG2000();
        return true;
    }();
    (void)ready;
    g_file = MemoryFile{data, size, 0, false};
    std::unique_ptr<ImageLib::Image> image(FUZZ_IMAGE_READER("input"));
    if (image) {
        if (image->GetWidth() <= 0 || image->GetHeight() <= 0)
            std::abort();
        // Every pixel of a picture that loads is there to be read.
        volatile std::uint32_t sum = 0;
        const std::size_t pixels = std::size_t(image->GetWidth()) * std::size_t(image->GetHeight());
        for (std::size_t i = 0; i < pixels; ++i)
            sum = sum + image->GetBits()[i];
    }
    if (g_file.open)
        std::abort();  // a reader left its file open
    return 0;
}
