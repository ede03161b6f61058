#pragma once
// Image files: reading TGA, JPEG, GIF, PNG, WebP and (through an optional library)
// JPEG 2000 into ImageLib::Image, with separate alpha images merged in; writing PNG and JPEG.
// Readers return a new image or null; writers return false on failure.
#include "imagelib/image.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

namespace ImageLib {

// Process-wide settings.
extern bool gAutoLoadAlpha;        // merge alpha images found beside the colour image
extern bool gIgnoreJPEG2000Alpha;  // JPEG 2000 pictures load opaque
// Colour of a picture made from an alpha image alone; set by one thread while others may decode.
extern std::atomic<std::uint32_t> gAlphaComposeColor;

// Loads name; without an extension tries .tga, .jpg, .gif, .png, .webp, .wep, .j2k, .jp2 in
// this order. With lookForAlpha, "_name" beside it or else "name_" supplies the alpha.
Image* LoadImageFile(const std::string& fileName, bool lookForAlpha = true);
// The files LoadImageFile would read: {image file, alpha image file}, empty when absent.
std::pair<std::string, std::string> FindImageFiles(const std::string& fileName, bool lookForAlpha = true);

bool SavePngFile(const std::string& fileName, const Image& image);
bool SaveJpegFile(const std::string& fileName, const Image& image, int quality);

// The JPEG 2000 decoder library, loaded by name when present.
void InitJPEG2000();
void CloseJPEG2000();
bool IsJPEG2000Loaded();

Image* ReadTgaImage(const std::string& fileName);
Image* ReadJpegImage(const std::string& fileName);
Image* ReadGifImage(const std::string& fileName);
Image* ReadPngImage(const std::string& fileName);
Image* ReadWebpImage(const std::string& fileName);
Image* ReadJ2kImage(const std::string& fileName);

}  // namespace ImageLib
