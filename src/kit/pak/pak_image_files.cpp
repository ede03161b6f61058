/*
 * Fills an ImageLib function table with wrappers that hand every image file call to the pak_
 * functions, and installs that table for the whole process. The ImageFile pointers that ImageLib
 * holds are PakFile handles, cast back on each call.
 */
#include "kit/pak/pak_image_files.h"

#include "imagelib/image_file_io.h"
#include "kit/pak/pak_file.h"

namespace Kit {
namespace {

PakFile* AsPak(ImageLib::ImageFile* file) { return reinterpret_cast<PakFile*>(file); }

ImageLib::ImageFile* Open(const char* name, const char* mode)
{
    return reinterpret_cast<ImageLib::ImageFile*>(pak_fopen(name, mode));
}
int Close(ImageLib::ImageFile* file) { return pak_fclose(AsPak(file)); }
int Read(void* buffer, int elemSize, int count, ImageLib::ImageFile* file)
{
    return pak_fread(buffer, elemSize, count, AsPak(file));
}
// The offset is narrowed from long to int on its way to pak_fseek.
int Seek(ImageLib::ImageFile* file, long offset, int origin) { return pak_fseek(AsPak(file), int(offset), origin); }
int Tell(ImageLib::ImageFile* file) { return pak_ftell(AsPak(file)); }
bool Exists(const char* name) { return pak_file_exists(name); }

const ImageLib::ImageFileFunctions kPakFunctions = {Open, Close, Read, Seek, Tell, Exists};

}  // namespace

void UsePakFilesForImages() { ImageLib::SetImageFileFunctions(&kPakFunctions); }

}  // namespace Kit
