#pragma once
// The parsed form of a bitmap-font description: an ordered list of glyph layers, each with its
// image, metrics, colour transform, selection rules (point range, tags) and per-character data,
// plus the named values of the description and a default point size. One FontData is shared by
// every image font made from it.
//
//   CreateLayer Main; LayerSetImage Main 'main.png';
//   LayerSetImageMap Main ('a' 'b') ((0 0 5 9) (5 0 6 9)); LayerSetCharWidths Main ('a' 'b') (6 7);
#include "kit/graphics/image.h"
#include "kit/resources/desc_parser.h"

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kit {

class FontData;
class KitAppBase;

// Truncation toward zero, held within the int range (sizes from a description can be anything).
inline int TruncToInt(double v)
{
    return v >= 2147483647.0 ? 2147483647 : v <= -2147483648.0 ? -2147483647 - 1 : static_cast<int>(v);
}

class CharData {
public:
    CharData() = default;
    virtual ~CharData() = default;
    CharData(const CharData&) = default;
    CharData& operator=(const CharData&) = default;

    Rect mImageRect;  // the glyph's pixels in the layer image
    int mOffsetX = 0, mOffsetY = 0;
    std::map<std::uint16_t, signed char> mKerningOffsets;  // by the character that follows
    int mWidth = 0;                                        // pen advance
    int mOrder = 0;                                        // draw order among the glyphs of a string
};

// Character data of one layer: a code c lives in block c / 256 at index c % 256. Blocks are made
// whole on first use.
typedef std::array<std::unique_ptr<CharData[]>, 256> CharDataBlocks;

class FontLayer {
public:
    explicit FontLayer(FontData* owner);
    // Copies every field, shares the image and deep-copies every block.
    FontLayer(const FontLayer& other);
    FontLayer& operator=(const FontLayer&) = delete;
    virtual ~FontLayer() = default;

    // The record of c, its block made when missing; null for codes beyond 16 bits.
    CharData* GetOrCreateCharData(std::uint32_t c);
    // The record of c, from block 0 at the same index when c's block is missing; null when
    // that is missing too.
    const CharData* FindCharData(std::uint32_t c) const;

    FontData* mFontData;
    std::vector<std::wstring> mRequiredTags;  // upper case
    std::vector<std::wstring> mExcludedTags;
    CharDataBlocks mCharData;
    int mColorMult[4] = {255, 255, 255, 255};  // r, g, b, a
    int mColorAdd[4] = {0, 0, 0, 0};
    ImagePtr mImage;
    int mDrawMode = -1;  // -1 leaves the drawing context's mode alone
    int mOffsetX = 0, mOffsetY = 0;
    int mSpacing = 0;
    int mMinPointSize = -1;
    int mMaxPointSize = -1;  // -1: no upper limit
    int mPointSize = 0;      // 0: the glyphs are not tied to a size
    int mAscent = 0;
    int mAscentPadding = 0;
    int mHeight = 0;  // 0: the default height
    int mDefaultHeight = 0;
    int mLineSpacingOffset = 0;
    int mBaseOrder = 0;
};

class FontData : public DescParserW {
public:
    FontData() = default;
    ~FontData() override;

    // Reads the description; false only when this data was loaded already. mInitialized tells
    // whether the file was read to its end.
    bool Load(KitAppBase* app, const std::string& fileName);
    // Reports the error with the file, line and command: logged, and shown by the application.
    bool Error(const std::wstring& text) override;
    bool HandleCommand(const ListDataElement& params) override;
    // The layer named by a single token (case-blind).
    bool GetLayer(const DataElement* element, FontLayer** layer);

    bool mInitialized = false;  // loaded
    int mRefCount = 0;          // image fonts sharing this data
    KitAppBase* mApp = nullptr;
    int mDefaultPointSize = 0;
    std::map<std::string, ImagePtr> mImageMap;         // images loaded by this data, by resolved path
    std::list<FontLayer> mFontLayerList;               // in creation order
    std::map<std::wstring, FontLayer*> mFontLayerMap;  // by upper-case name
    std::string mSourceFile;
    std::string mFontErrorHeader;
    int mErrorCount = 0;  // reports so far

    // One command being run: its arguments converted on demand, and its marks.
    class Command;

    // Some layer has its image and a glyph that both shows and advances: a description cut short
    // or emptied can read without a fault and still draw nothing.
    bool HasDrawableLayer() const;

private:
    FontLayer* AddLayer(const DataElement* nameElement, const FontLayer* source);
};

}  // namespace Kit
