#pragma once
// The abstract picture that drawing targets and reads. This is the part the application shell
// and the resource lookups use: size, path and the shared-pointer type.
#include <boost/shared_ptr.hpp>

#include <string>

namespace Kit {

class Image {
public:
    Image() {}
    virtual ~Image() {}

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }

    std::string mFilePath;
    int mWidth = 0;
    int mHeight = 0;
    int mNumRows = 1;
    int mNumCols = 1;
};

typedef boost::shared_ptr<Image> ImagePtr;

}  // namespace Kit
