/*
 * Routes all image file access through a replaceable table of function pointers, which defaults to
 * stdio on the disk. FileReader takes the table installed when it is constructed. It turns the
 * table's int-count calls into size_t reads, seeks and remaining-length queries, and closes the
 * handle when it is destroyed. The file also creates fresh output files and checks declared
 * picture sizes against fixed bounds and the file's length, logging each refusal.
 */
#include "imagelib/image_file_io.h"

#include "platform/files.h"
#include "velto/log/log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace ImageLib {
namespace {

ImageFile* DiskOpen(const char* name, const char* mode) { return reinterpret_cast<ImageFile*>(std::fopen(name, mode)); }
int DiskClose(ImageFile* file) { return std::fclose(reinterpret_cast<FILE*>(file)); }
int DiskRead(void* buffer, int elemSize, int count, ImageFile* file)
{
    // Nonpositive sizes return 0 without calling fread.
    if (elemSize <= 0 || count <= 0)
        return 0;
    return int(std::fread(buffer, std::size_t(elemSize), std::size_t(count), reinterpret_cast<FILE*>(file)));
}
int DiskSeek(ImageFile* file, long offset, int origin)
{
    return std::fseek(reinterpret_cast<FILE*>(file), offset, origin);
}
int DiskTell(ImageFile* file) { return int(std::ftell(reinterpret_cast<FILE*>(file))); }
bool DiskExists(const char* name)
{
    struct stat st;
    // Only regular files count, so a directory of that name is reported absent.
    return ::stat(name, &st) == 0 && S_ISREG(st.st_mode);
}

const ImageFileFunctions kDisk = {DiskOpen, DiskClose, DiskRead, DiskSeek, DiskTell, DiskExists};
const ImageFileFunctions* gFunctions = &kDisk;

}  // namespace

// Because null falls back to kDisk, gFunctions is never null, and the unchecked dereferences below
// rely on that.
void SetImageFileFunctions(const ImageFileFunctions* functions) { gFunctions = functions ? functions : &kDisk; }
const ImageFileFunctions& GetImageFileFunctions() { return *gFunctions; }

std::FILE* CreatePictureFile(const std::string& fileName)
{
    const int fd = platform::create_fresh_file(fileName.c_str());
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, "wb");
    // If fdopen fails, the descriptor is still ours and is closed here; on success the FILE owns
    // it.
    if (!file)
        ::close(fd);
    return file;
}

// mFunctions is a reference to the table current now, so a later SetImageFileFunctions does not
// affect this reader, and that table must outlive it; mFile is null when Open fails.
FileReader::FileReader(const char* name) : mFunctions(*gFunctions), mFile(mFunctions.Open(name, "rb")) {}

FileReader::~FileReader()
{
    if (mFile)
        mFunctions.Close(mFile);
}

std::size_t FileReader::Read(void* buffer, std::size_t count)
{
    std::size_t done = 0;
    auto* out = static_cast<unsigned char*>(buffer);
    while (done < count) {  // the functions take int counts
        // Chunks are capped at 2^30 bytes to fit the int count; for example, 3 GiB is read as
        // three 1 GiB calls.
        const int chunk = int(std::min<std::size_t>(count - done, 1u << 30));
        const int n = mFunctions.Read(out + done, 1, chunk, mFile);
        if (n <= 0)
            break;
        done += std::size_t(n);
        // A short read means end of file or an error, so no further call is made.
        if (n < chunk)
            break;
    }
    return done;
}

bool FileReader::Seek(long offset, int origin) { return mFunctions.Seek(mFile, offset, origin) == 0; }

long FileReader::Tell() { return mFunctions.Tell(mFile); }

std::uint64_t FileReader::Remaining()
{
    const long here = Tell();
    // Returns 0 when the position is unknown or the seek fails; otherwise, for example, position
    // 100 and end 400 give 300, and the position goes back to 100.
    if (here < 0 || !Seek(0, SEEK_END))
        return 0;
    const long end = Tell();
    Seek(here, SEEK_SET);
    return end > here ? std::uint64_t(end - here) : 0;
}

bool ImageFileExists(const char* name) { return gFunctions->Exists(name); }

namespace {

// Always returns false, so callers can return its result directly.
bool Refuse(const std::string& fileName, std::int64_t width, std::int64_t height, const std::string& bound)
{
    velto::log_line(velto::warning_log, "image ")
        << fileName << ": a picture of " << width << "x" << height << " exceeds " << bound << std::endl;
    return false;
}

}  // namespace

bool ImageSizeValid(const std::string& fileName, std::int64_t width, std::int64_t height)
{
    if (width <= 0 || height <= 0)
        return false;
    // Each side is checked first, so the product is at most 2^28 and cannot overflow.
    if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels)
        return Refuse(fileName, width, height,
                      std::to_string(kMaxImageSide) + " a side or " + std::to_string(kMaxImagePixels) + " pixels");
    return true;
}

bool ImageSizeFits(const std::string& fileName, std::int64_t width, std::int64_t height, std::uint64_t fileBytes,
                   std::uint64_t maxPixelsPerByte)
{
    if (!ImageSizeValid(fileName, width, height))
        return false;
    const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);
    // pixels <= fileBytes * maxPixelsPerByte, without overflowing the product.
    if ((pixels + maxPixelsPerByte - 1) / maxPixelsPerByte <= fileBytes)
        return true;
    // The ceiling division stands for pixels <= fileBytes * maxPixelsPerByte; for example, 1000 x
    // 1000 pixels at 16384 per byte need at least 62 bytes.
    return Refuse(fileName, width, height,
                  std::to_string(maxPixelsPerByte) + " pixels for each of the file's " + std::to_string(fileBytes) +
                      " bytes");
}

}  // namespace ImageLib
