#pragma once
// The bitmap font: glyphs are rectangles of layer images described by a shared FontData. Each
// image font has its own point size, scale and tags; from them it chooses the active layers,
// builds scaled glyph images for layers whose native size differs, and computes its metrics.
// Strings are drawn layer by layer in draw order, as image draws through the drawing context.
#include "kit/text/font.h"
#include "kit/text/font_data.h"

#include <array>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace Kit {

class KitAppBase;

// A layer chosen for the current point size, scale and tags, with its glyph rectangles in the
// glyph image (the layer's own image, or a scaled copy).
class ActiveFontLayer {
public:
    ActiveFontLayer() = default;
    // Shares the glyph image and copies every rectangle block.
    ActiveFontLayer(const ActiveFontLayer& other);
    ActiveFontLayer& operator=(const ActiveFontLayer&) = delete;
    virtual ~ActiveFontLayer() = default;

    // The rectangle of c, with the same block fallback as the layer's character data.
    const Rect* FindRect(std::uint32_t c) const;

    FontLayer* mBaseFontLayer = nullptr;
    ImagePtr mScaledImage;
    bool mOwnsImage = false;
    std::array<std::unique_ptr<Rect[]>, 256> mScaledCharImageRects;
};

class ImageFont : public Font {
public:
    // Loads the description; a file that fails leaves the font without active layers.
    ImageFont(KitAppBase* app, const std::string& fontDescFileName);
    // One layer over the image (which the layer then holds); the caller fills its characters.
    explicit ImageFont(Image* fontImage);
    ImageFont(const ImageFont& other);
    ImageFont& operator=(const ImageFont&) = delete;
    ~ImageFont() override;

    int GetMemorySize() override;
    int StringWidth(const std::wstring& text) override;
    int CharWidth(wchar_t c) override;
    int CharWidthKern(wchar_t c, wchar_t prev) override;
    void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip) override;
    Font* Duplicate() override;

    // Chooses the active layers and computes the metrics.
    virtual void Prepare();
    // Draws the string; fills the rectangle of every drawn glyph and the advance when asked.
    virtual void DrawStringEx(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip,
                              std::list<Rect>* drawnRects, int* width);
    // Narrow text: each byte is the code 0..255.
    virtual void DrawStringExA(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip,
                               std::list<Rect>* drawnRects, int* width);
    virtual int CharWidthA(char c);
    virtual int CharWidthKernA(char c, char prev);
    virtual int StringWidthA(const std::string& text);
    virtual void DrawStringA(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip);
    virtual void SetPointSize(int pointSize);
    virtual int GetPointSize();
    virtual void SetScale(double scale);
    virtual int GetDefaultPointSize();
    virtual bool AddTag(const std::string& tagName);
    virtual bool RemoveTag(const std::string& tagName);
    virtual bool HasTag(const std::string& tagName);
    // The named value of the description as text; empty when it has none.
    virtual std::wstring GetDefine(const std::string& name);
    virtual void EnsurePrepared();

    // Reads the description file again, keeping tags and scale.
    void Reload();

    FontData* mFontData = nullptr;
    int mPointSize = 0;
    std::vector<std::wstring> mTagVector;  // upper case
    bool mPrepared = false;
    std::list<ActiveFontLayer> mActiveLayerList;
    double mScale = 1.0;
    bool mForceScaledImagesWhite = false;

private:
    void ReleaseFontData();
    int CharAdvance(std::uint32_t c, std::uint32_t prev);
    template <class String>
    void DrawText(Graphics* g, int x, int y, const String& text, const Color& color, std::list<Rect>* drawnRects,
                  int* width);
};

}  // namespace Kit
