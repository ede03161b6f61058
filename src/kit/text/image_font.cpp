/*
 * Implements a bitmap font on top of a reference-counted FontData. For its point size, scale and
 * tags, each ImageFont picks the layers that apply and builds an ActiveFontLayer for each. That
 * layer holds either the source layer's own image and glyph rects, or a newly drawn strip of
 * resized glyphs. Copies share the FontData and bump its count, and the last release deletes it.
 * Setters for size, scale and tags only mark the font unprepared; width queries call
 * EnsurePrepared, so the active layers are rebuilt on the next measurement.
 */
#include "kit/text/image_font.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/util/string_util.h"

#include <algorithm>

namespace Kit {

// The scaled image pointer is shared, while each rect block present in the other is copied into a
// new 256-entry block; missing blocks stay null.
ActiveFontLayer::ActiveFontLayer(const ActiveFontLayer& other)
    : mBaseFontLayer(other.mBaseFontLayer), mScaledImage(other.mScaledImage), mOwnsImage(other.mOwnsImage)
{
    for (size_t b = 0; b < mScaledCharImageRects.size(); ++b) {
        if (!other.mScaledCharImageRects[b])
            continue;
        mScaledCharImageRects[b].reset(new Rect[256]);
        std::copy(other.mScaledCharImageRects[b].get(), other.mScaledCharImageRects[b].get() + 256,
                  mScaledCharImageRects[b].get());
    }
}

const Rect* ActiveFontLayer::FindRect(std::uint32_t c) const
{
    // Codes past 16 bits, and codes whose block is missing, fall back to block 0 at the same low
    // byte, as FindCharData does: 0x1234 with no block 0x12 reads entry 0x34 of block 0.
    const Rect* block = c <= 0xFFFF ? mScaledCharImageRects[c >> 8].get() : nullptr;
    if (!block)
        block = mScaledCharImageRects[0].get();
    return block ? &block[c & 0xFF] : nullptr;
}

// Loads the description and prepares at once for its default point size; a file not read to its
// end leaves mInitialized false, so Prepare builds no layers.
ImageFont::ImageFont(KitAppBase* app, const std::string& fontDescFileName)
{
    mFontData = new FontData;
    mFontData->mRefCount = 1;
    mFontData->Load(app, fontDescFileName);
    mPointSize = mFontData->mDefaultPointSize;
    Prepare();
    mPrepared = true;
}

// Wraps one image as a single unnamed layer with no character records, the layer's pointer taking
// ownership of the image; ascent and default height are the image height, or 0 for a null image.
ImageFont::ImageFont(Image* fontImage)
{
    mFontData = new FontData;
    mFontData->mRefCount = 1;
    mFontData->mInitialized = true;
    mFontData->mFontLayerList.emplace_back(mFontData);
    FontLayer* layer = &mFontData->mFontLayerList.back();
    mFontData->mFontLayerMap[L""] = layer;
    layer->mImage.reset(fontImage);
    layer->mDefaultHeight = layer->mAscent = fontImage ? fontImage->GetHeight() : 0;
    mPointSize = mFontData->mDefaultPointSize;
}

ImageFont::ImageFont(const ImageFont& other)
    : Font(other),
      mFontData(other.mFontData),
      mPointSize(other.mPointSize),
      mTagVector(other.mTagVector),
      mPrepared(other.mPrepared),
      mScale(other.mScale),
      mForceScaledImagesWhite(other.mForceScaledImagesWhite)
{
    if (mFontData)
        ++mFontData->mRefCount;
    // Active layers point into the FontData that both fonts now share, so copying them is valid;
    // an unprepared source leaves the list empty for EnsurePrepared to fill.
    if (other.mPrepared)
        for (const ActiveFontLayer& active : other.mActiveLayerList)
            mActiveLayerList.push_back(active);
}

ImageFont::~ImageFont() { ReleaseFontData(); }

void ImageFont::ReleaseFontData()
{
    // Active layers hold pointers into the FontData's layers, so they are dropped before the data
    // may be deleted.
    mActiveLayerList.clear();
    if (mFontData && --mFontData->mRefCount <= 0)
        delete mFontData;
    mFontData = nullptr;
}

Font* ImageFont::Duplicate() { return new ImageFont(*this); }

void ImageFont::Reload()
{
    if (!mFontData)
        return;
    // App and file are copied out first because ReleaseFontData may delete the FontData that holds
    // them.
    KitAppBase* app = mFontData->mApp;
    const std::string file = mFontData->mSourceFile;
    ReleaseFontData();
    mFontData = new FontData;
    mFontData->mRefCount = 1;
    mFontData->Load(app, file);
    mPointSize = mFontData->mDefaultPointSize;
    Prepare();
    mPrepared = true;
    mForceScaledImagesWhite = false;
}

int ImageFont::GetMemorySize()
{
    // An estimate from fixed costs: font data whose source path has 10 characters, plus 2 active
    // layers, gives 80 + 457 + 10 + 2344 = 2891.
    int size = 80;
    if (mFontData)
        size += 456 + 1 + static_cast<int>(mFontData->mSourceFile.size());
    return size + 1172 * static_cast<int>(mActiveLayerList.size());
}

namespace {

// Caps for a glyph strip: at most 16777216 pixels wide and 67108864 pixels in all.
constexpr long long kMaxStripWidth = 1 << 24;
constexpr long long kMaxStripPixels = 1 << 26;

bool Contains(const std::vector<std::wstring>& tags, const std::wstring& tag)
{
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

}  // namespace

void ImageFont::Prepare()
{
    if (!mFontData || !mFontData->mInitialized)
        return;
    mActiveLayerList.clear();
    mAscent = mAscentPadding = mHeight = mLineSpacingOffset = 0;
    bool first = true;
    for (FontLayer& layer : mFontData->mFontLayerList) {
        // A layer applies when the point size lies within its min and max (a max of -1 means no
        // upper bound), when every required tag is on the font, and when no font tag is among its
        // excluded tags.
        if (mPointSize < layer.mMinPointSize || (mPointSize > layer.mMaxPointSize && layer.mMaxPointSize != -1))
            continue;
        if (!std::all_of(layer.mRequiredTags.begin(), layer.mRequiredTags.end(),
                         [&](const std::wstring& t) { return Contains(mTagVector, t); }))
            continue;
        if (std::any_of(mTagVector.begin(), mTagVector.end(),
                        [&](const std::wstring& t) { return Contains(layer.mExcludedTags, t); }))
            continue;
        mActiveLayerList.emplace_back();
        ActiveFontLayer& active = mActiveLayerList.back();
        active.mBaseFontLayer = &layer;

        // The factor is l / k. With a layer point size it is font size times scale over layer
        // size: layer 12, font 18, scale 1 gives 1.5, so a 10-pixel glyph becomes 15. Without one,
        // only mScale applies, and a layer at the font's size with scale 1 is not resized.
        double k = 1.0, l = mScale;
        const bool scaled = mScale != 1.0 || (layer.mPointSize != 0 && layer.mPointSize != mPointSize);
        if (scaled && layer.mPointSize != 0) {
            k = layer.mPointSize;
            l = mPointSize * mScale;
        }
        auto scale = [&](int v) { return TruncToInt(v * l / k); };

        if (scaled) {
            // Every glyph side by side in one image of the scaled sizes.
            auto image = boost::shared_ptr<MemoryImage>(new MemoryImage(mFontData->mApp));
            long long x = 0;
            int maxHeight = 0;
            for (size_t b = 0; b < 256; ++b) {
                if (!layer.mCharData[b])
                    continue;
                active.mScaledCharImageRects[b].reset(new Rect[256]);
                for (int i = 0; i < 256; ++i) {
                    const Rect& from = layer.mCharData[b][i].mImageRect;
                    // The slot's x is held at the width cap so the int cast stays in range, while
                    // x keeps counting in 64 bits for the fit test; negative scaled sizes become
                    // 0.
                    const Rect to(static_cast<int>(std::min<long long>(x, kMaxStripWidth)), 0,
                                  std::max(scale(from.mWidth), 0), std::max(scale(from.mHeight), 0));
                    active.mScaledCharImageRects[b][i] = to;
                    maxHeight = std::max(maxHeight, to.mHeight);
                    x += to.mWidth;
                }
            }
            // Sizes no image can hold leave the layer an empty image: its glyphs draw nothing.
            const bool fits = x <= kMaxStripWidth && x * maxHeight <= kMaxStripPixels;
            if (!fits)
                x = maxHeight = 0;
            active.mScaledImage = image;
            active.mOwnsImage = true;
            image->Create(static_cast<int>(x), maxHeight);
            // Each glyph is drawn from its rect in the layer image into its slot in the strip,
            // which resizes it.
            if (layer.mImage && fits) {
                Graphics g(image.get());
                for (size_t b = 0; b < 256; ++b)
                    if (layer.mCharData[b])
                        for (int i = 0; i < 256; ++i)
                            g.DrawImage(layer.mImage.get(), active.mScaledCharImageRects[b][i],
                                        layer.mCharData[b][i].mImageRect);
            }
            // Sets the low 24 bits of every pixel, turning the colour channels white while the top
            // byte stays as it was.
            if (mForceScaledImagesWhite) {
                std::uint32_t* bits = image->GetBits();
                for (std::size_t i = 0, n = static_cast<std::size_t>(x) * maxHeight; i < n; ++i)
                    bits[i] |= 0x00FFFFFF;
                image->BitsChanged();
            }
            image->Palletize();
        } else {
            // An unscaled layer shares the layer's image and uses its glyph rects unchanged.
            active.mScaledImage = layer.mImage;
            for (size_t b = 0; b < 256; ++b) {
                if (!layer.mCharData[b])
                    continue;
                active.mScaledCharImageRects[b].reset(new Rect[256]);
                for (int i = 0; i < 256; ++i)
                    active.mScaledCharImageRects[b][i] = layer.mCharData[b][i].mImageRect;
            }
        }

        // Ascent and height take the largest value over the layers and cannot fall below 0.
        // Padding takes the smallest and line spacing offset the largest, both seeded by the first
        // layer so that negative values are kept.
        mAscent = std::max(mAscent, scale(layer.mAscent));
        mHeight = std::max(mHeight, scale(layer.mHeight != 0 ? layer.mHeight : layer.mDefaultHeight));
        const int padding = scale(layer.mAscentPadding);
        mAscentPadding = first ? padding : std::min(mAscentPadding, padding);
        const int spacing = scale(layer.mLineSpacingOffset);
        mLineSpacingOffset = first ? spacing : std::max(mLineSpacingOffset, spacing);
        first = false;
    }
}

void ImageFont::EnsurePrepared()
{
    if (!mPrepared) {
        Prepare();
        mPrepared = true;
    }
}

int ImageFont::CharAdvance(std::uint32_t c, std::uint32_t prev)
{
    EnsurePrepared();
    int best = 0;
    for (const ActiveFontLayer& active : mActiveLayerList) {
        const FontLayer& layer = *active.mBaseFontLayer;
        // A character without its own block uses block 0's record at the same low byte.
        const CharData* data = layer.FindCharData(c);
        if (!data)
            continue;  // neither the character's block nor block 0: the layer adds nothing
        int kern = 0;
        // The kerning offset is stored in the previous character's record, keyed by this
        // character.
        if (prev != 0) {
            const CharData* before = layer.FindCharData(prev);
            if (before && c <= 0xFFFF) {
                auto it = before->mKerningOffsets.find(static_cast<std::uint16_t>(c));
                if (it != before->mKerningOffsets.end())
                    kern = it->second;
            }
        }
        int width, advance;
        // Same factor as Prepare, applied to the record's values: width 7, spacing 1, kern -2,
        // layer size 10, font size 20 and scale 1 give 14 + (-1 × 2) = 12.
        if (layer.mPointSize != 0) {
            const double l = mPointSize * mScale;
            width = TruncToInt(data->mWidth * l / layer.mPointSize);
            advance = TruncToInt((static_cast<double>(kern) + layer.mSpacing) * l / layer.mPointSize);
        } else {
            width = TruncToInt(data->mWidth * mScale);
            advance = TruncToInt((static_cast<double>(kern) + layer.mSpacing) * mScale);
        }
        // The first character of a run gets no spacing or kerning.
        if (prev == 0)
            advance = 0;
        // Layers drawn together advance by the widest of them.
        best = std::max(best, width + advance);
    }
    return best;
}

int ImageFont::CharWidthKern(wchar_t c, wchar_t prev)
{
    return CharAdvance(static_cast<std::uint32_t>(c), static_cast<std::uint32_t>(prev));
}

int ImageFont::CharWidth(wchar_t c) { return CharWidthKern(c, 0); }

namespace {

// The sum of the advances, each character kerned after the one before it.
template <class String, class Advance>
int SumOfAdvances(const String& text, Advance advance)
{
    int width = 0;
    // prev starts at 0, so the first character is measured without spacing or kerning.
    typename String::value_type prev = 0;
    for (auto c : text) {
        width += advance(c, prev);
        prev = c;
    }
    return width;
}

}  // namespace

int ImageFont::StringWidth(const std::wstring& text)
{
    return SumOfAdvances(text, [this](wchar_t c, wchar_t prev) { return CharWidthKern(c, prev); });
}

int ImageFont::CharWidthKernA(char c, char prev)
{
    // Going through unsigned char maps bytes 128 to 255 to those codes rather than to
    // sign-extended values far past 16 bits.
    return CharAdvance(static_cast<unsigned char>(c), static_cast<unsigned char>(prev));
}

int ImageFont::CharWidthA(char c) { return CharWidthKernA(c, 0); }

int ImageFont::StringWidthA(const std::string& text)
{
    return SumOfAdvances(text, [this](char c, char prev) { return CharWidthKernA(c, prev); });
}

void ImageFont::SetPointSize(int pointSize)
{
    mPointSize = pointSize;
    // Nothing is rebuilt here; the next width query prepares the layers for the new size.
    mPrepared = false;
}

int ImageFont::GetPointSize() { return mPointSize; }

void ImageFont::SetScale(double scale)
{
    mScale = scale;
    // As with the point size, the layers are rebuilt on the next width query.
    mPrepared = false;
}

int ImageFont::GetDefaultPointSize() { return mFontData ? mFontData->mDefaultPointSize : 0; }

namespace {

std::wstring TagName(const std::string& name) { return StringToUpper(StringToWString(name)); }

}  // namespace

bool ImageFont::AddTag(const std::string& tagName)
{
    // Tags are stored upper case, so the check ignores case and a tag is held at most once.
    if (HasTag(tagName))
        return false;
    mTagVector.push_back(TagName(tagName));
    mPrepared = false;
    return true;
}

bool ImageFont::RemoveTag(const std::string& tagName)
{
    auto it = std::find(mTagVector.begin(), mTagVector.end(), TagName(tagName));
    if (it == mTagVector.end())
        return false;
    mTagVector.erase(it);
    mPrepared = false;
    return true;
}

bool ImageFont::HasTag(const std::string& tagName) { return Contains(mTagVector, TagName(tagName)); }

std::wstring ImageFont::GetDefine(const std::string& name)
{
    if (!mFontData)
        return std::wstring();
    // Looks the name up among the description's named values; the result is empty when there is no
    // data or no such value.
    const DataElement* value = mFontData->Dereference(StringToWString(name));
    return value ? DescParserW::DataElementToString(value) : std::wstring();
}

}  // namespace Kit
