#pragma once
// The abstract font of the drawing layer: its metrics. Concrete fonts (image fonts, system fonts)
// derive from it.
#include <boost/shared_ptr.hpp>

namespace Kit {

class Font {
public:
    virtual ~Font() {}
    virtual int GetAscent() { return mAscent; }
    virtual int GetHeight() { return mHeight; }

    int mAscent = 0;
    int mAscentPadding = 0;
    int mHeight = 0;
    int mLineSpacingOffset = 0;
};

typedef boost::shared_ptr<Font> FontPtr;

}  // namespace Kit
