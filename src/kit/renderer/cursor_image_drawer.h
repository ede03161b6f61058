#pragma once
// Cursors drawn by the renderer into every presented frame, on top of everything else.
#include <boost/shared_ptr.hpp>

namespace Kit {

class Graphics;
class Image;
typedef boost::shared_ptr<Image> ImagePtr;

class BaseCursorDrawer {
public:
    virtual ~BaseCursorDrawer() {}
    // Time since the last drawn frame, for animated cursors.
    virtual void Update(float /*seconds*/) {}
    virtual void Draw(Graphics* g, int x, int y) = 0;
};

// An image centred on the cursor position.
class CursorImageDrawer : public BaseCursorDrawer {
public:
    explicit CursorImageDrawer(const ImagePtr& image) : mImage(image) {}
    // An image the caller keeps alive for as long as the drawer is installed.
    explicit CursorImageDrawer(Image* image);
    void Draw(Graphics* g, int x, int y) override;
    Image* GetImage() const { return mImage.get(); }

private:
    ImagePtr mImage;
};

typedef boost::shared_ptr<BaseCursorDrawer> BaseCursorDrawerPtr;
typedef boost::shared_ptr<CursorImageDrawer> CursorImageDrawerPtr;

// A reduced fraction (the application's aspect ratios).
class Ratio {
public:
    Ratio() = default;
    Ratio(int numerator, int denominator) { Set(numerator, denominator); }
    // Stores both divided by their greatest common divisor; 0 / 0 stays 0 / 0.
    void Set(int numerator, int denominator);
    bool operator==(const Ratio& o) const { return mNumerator == o.mNumerator && mDenominator == o.mDenominator; }

    int mNumerator = 1;
    int mDenominator = 1;
};

}  // namespace Kit
