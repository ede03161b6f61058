// Finding an image file by name and extension order, and merging its alpha image.
#include "imagelib/image_file_io.h"
#include "imagelib/image_lib.h"

#include <strings.h>

#include <memory>

namespace ImageLib {

// When false, neither LoadImageFile nor FindImageFiles looks for an alpha image, whatever their
// lookForAlpha argument says.
bool gAutoLoadAlpha = true;
bool gIgnoreJPEG2000Alpha = true;
// Only the low 24 bits are used: they become the colour of every pixel when an alpha image is
// loaded with no main image, and the alpha replaces the top byte.
std::atomic<std::uint32_t> gAlphaComposeColor{0x00FFFFFF};

namespace {

struct Reader {
    const char* extension;
    Image* (*read)(const std::string&);
};

// The order in which a name without extension is tried.
const Reader kReaders[] = {
    {".tga", ReadTgaImage},   {".jpg", ReadJpegImage}, {".gif", ReadGifImage}, {".png", ReadPngImage},
    {".webp", ReadWebpImage}, {".wep", ReadWebpImage}, {".j2k", ReadJ2kImage}, {".jp2", ReadJ2kImage},
};

// Splitting "gfx/ship.png" gives base "gfx/ship", extension ".png", folder "gfx/" and rest
// "ship.png".
struct NameParts {
    std::string base;       // the name without its extension
    std::string extension;  // from the last "." on, or empty
    std::string folder;     // up to and including the last separator
    std::string rest;       // after the last separator
};

NameParts Split(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.find_last_of("/\\");
    NameParts parts;
    // A dot counts only after the last separator, so "my.dir/ship" has no extension and its base
    // is the whole name.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        parts.base = name.substr(0, dot);
        parts.extension = name.substr(dot);
    } else {
        parts.base = name;
    }
    const std::size_t restStart = slash == std::string::npos ? 0 : slash + 1;
    parts.folder = name.substr(0, restStart);
    parts.rest = name.substr(restStart);
    return parts;
}

bool Applies(const Reader& reader, const NameParts& parts)
{
    // With no extension every reader applies, in table order. Otherwise only readers whose
    // extension matches ignoring case apply, so ".PNG" selects the png reader.
    return parts.extension.empty() || strcasecmp(parts.extension.c_str(), reader.extension) == 0;
}

std::string FindFile(const std::string& name)
{
    const NameParts parts = Split(name);
    for (const Reader& reader : kReaders) {
        if (!Applies(reader, parts))
            continue;
        // The table's spelling is used, so "ship.JPG" is looked for as "ship.jpg".
        const std::string candidate = parts.base + reader.extension;
        if (ImageFileExists(candidate.c_str()))
            return candidate;
    }
    return {};
}

}  // namespace

Image* LoadImageFile(const std::string& fileName, bool lookForAlpha)
{
    const NameParts parts = Split(fileName);
    std::unique_ptr<Image> image;
    for (const Reader& reader : kReaders) {
        if (!Applies(reader, parts))
            continue;
        // Each applicable reader is tried without first checking that the file exists, and the
        // first non-null image wins.
        image.reset(reader.read(parts.base + reader.extension));
        if (image)
            break;
    }

    std::unique_ptr<Image> alpha;
    if (gAutoLoadAlpha && lookForAlpha) {
        // The alpha image is looked for first as "gfx/_ship.png" and then as "gfx/ship_" with any
        // extension. The recursive calls pass false, so they never search further.
        alpha.reset(LoadImageFile(parts.folder + "_" + parts.rest, false));
        if (!alpha)
            alpha.reset(LoadImageFile(parts.base + "_", false));
    }
    if (!alpha)
        return image.release();

    const std::size_t count = std::size_t(alpha->GetWidth()) * std::size_t(alpha->GetHeight());
    const std::uint32_t* a = alpha->GetBits();
    if (image) {
        // When the sizes differ, the alpha image is dropped and the main image is returned
        // unchanged.
        if (image->GetWidth() == alpha->GetWidth() && image->GetHeight() == alpha->GetHeight()) {
            std::uint32_t* bits = image->GetBits();
            // The alpha image's low byte, its blue, replaces the top byte of each pixel.
            for (std::size_t i = 0; i < count; ++i)
                bits[i] = (bits[i] & 0x00FFFFFFu) | (a[i] & 0xFFu) << 24;
        }
        return image.release();
    }
    // The alpha image alone: the compose colour with the alpha image's blue as alpha.
    std::uint32_t* bits = alpha->GetBits();
    const std::uint32_t colour = gAlphaComposeColor & 0x00FFFFFFu;
    for (std::size_t i = 0; i < count; ++i)
        bits[i] = colour | (bits[i] & 0xFFu) << 24;
    return alpha.release();
}

std::pair<std::string, std::string> FindImageFiles(const std::string& fileName, bool lookForAlpha)
{
    const NameParts parts = Split(fileName);
    // The names are tried in the same order as in LoadImageFile but only tested for existence.
    // Either string stays empty when nothing is found.
    std::pair<std::string, std::string> found(FindFile(fileName), std::string());
    if (gAutoLoadAlpha && lookForAlpha) {
        found.second = FindFile(parts.folder + "_" + parts.rest);
        if (found.second.empty())
            found.second = FindFile(parts.base + "_");
    }
    return found;
}

}  // namespace ImageLib
