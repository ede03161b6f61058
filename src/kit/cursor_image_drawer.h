#pragma once
// A cursor drawn by the renderer into every presented frame: an image centred on the cursor
// position.
#include <boost/shared_ptr.hpp>

namespace Kit {

class Image;

class CursorImageDrawer {
public:
    explicit CursorImageDrawer(Image* image) : mImage(image) {}
    virtual ~CursorImageDrawer() {}
    Image* GetImage() const { return mImage; }

private:
    Image* mImage;
};

typedef boost::shared_ptr<CursorImageDrawer> CursorImageDrawerPtr;

}  // namespace Kit
