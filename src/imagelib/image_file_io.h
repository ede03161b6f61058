#pragma once
// The file functions every image reader goes through. By default they read the disk; the
// application installs its archive-aware functions so images load alike from archives.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace ImageLib {

struct ImageFile;  // opaque handle of the installed functions

struct ImageFileFunctions {
    ImageFile* (*Open)(const char* name, const char* mode);  // null when not found
    int (*Close)(ImageFile* file);
    int (*Read)(void* buffer, int elemSize, int count, ImageFile* file);  // whole elements read
    int (*Seek)(ImageFile* file, long offset, int origin);                // 0 on success
    int (*Tell)(ImageFile* file);
    bool (*Exists)(const char* name);
};

// Installs the functions used from now on (null restores the disk functions).
void SetImageFileFunctions(const ImageFileFunctions* functions);
const ImageFileFunctions& GetImageFileFunctions();

// An open file, closed with the object.
class FileReader {
public:
    explicit FileReader(const char* name);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    bool IsOpen() const { return mFile != nullptr; }
    // Reads up to count bytes; returns the number read.
    std::size_t Read(void* buffer, std::size_t count);
    bool ReadExact(void* buffer, std::size_t count) { return Read(buffer, count) == count; }
    bool Seek(long offset, int origin);
    long Tell();
    // Bytes from the current position to the end (0 when unknown); the position is kept.
    std::uint64_t Remaining();
    ImageFile* Handle() { return mFile; }

private:
    const ImageFileFunctions& mFunctions;
    ImageFile* mFile;
};

bool ImageFileExists(const char* name);

// A new file on the disk to write a picture into, made anew whatever stood at the name and never
// through a link there (platform::create_fresh_file); null when it cannot be made.
std::FILE* CreatePictureFile(const std::string& fileName);

// The largest picture any reader makes: no side beyond 16384 pixels (the largest texture) and no
// more pixels than an 8192 x 4096 picture.
constexpr std::int64_t kMaxImageSide = 16384;
constexpr std::int64_t kMaxImagePixels = std::int64_t(1) << 25;
// Whether width x height is a size a picture may have: positive and within the bounds above. A
// refusal is logged with the file's name and the bounds.
bool ImageSizeValid(const std::string& fileName, std::int64_t width, std::int64_t height);
// ImageSizeValid, and plausible for the bytes a file has left: neither TGA, GIF, PNG nor
// Huffman-coded JPEG packs more than kMaxPixelsPerFileByte pixels into one byte, so a damaged
// size is refused before anything is allocated. A coding that packs more passes its own bound.
constexpr std::uint64_t kMaxPixelsPerFileByte = 16384;
bool ImageSizeFits(const std::string& fileName, std::int64_t width, std::int64_t height, std::uint64_t fileBytes,
                   std::uint64_t maxPixelsPerByte = kMaxPixelsPerFileByte);

}  // namespace ImageLib
