#pragma once
// A font made by the system from a face name. It measures with the system's metrics and
// draws through an image font built on first use from a strip of glyphs the system renders:
// the codes 31..255 and the Cyrillic block 0x0400..0x04FF. Other characters show the glyph of
// their low byte, and every string is measured with the same advances it is drawn with.
#include "kit/text/font.h"
#include "platform/fonts/gdi.h"

#include <string>
#include <vector>

namespace Kit {

class ImageFont;
class KitAppBase;

class SysFont : public Font {
public:
    // Point size scaled by the device's dots per inch; charSet is a GDI character-set code.
    SysFont(KitAppBase* app, const std::string& faceName, int pointSize, int charSet, bool bold, bool italic,
            bool underline);
    // The global application, the Cyrillic character set and 96 dots per inch.
    SysFont(const std::string& faceName, int pointSize, bool bold = false, bool italic = false, bool underline = false);
    SysFont& operator=(const SysFont&) = delete;
    ~SysFont() override;

    int StringWidth(const std::wstring& text) override;
    void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip) override;
    Font* Duplicate() override;

    HFONT mHFont = nullptr;
    KitAppBase* mApp = nullptr;
    ImageFont* mDrawFont = nullptr;  // owned; made by the first draw

private:
    // A duplicate: the same font description under a handle of its own.
    explicit SysFont(const SysFont& other);
    void Init(KitAppBase* app, const std::string& faceName, int pointSize, int charSet, bool bold, bool italic,
              bool underline, bool deviceDpi);
    void CreateImageFont();
    // The pen advance of a code as the glyph strip draws it.
    int Advance(std::uint32_t c);

    std::vector<int> mAdvances;  // codes 0..255, then 0x0400..0x04FF; -1 until measured
};

}  // namespace Kit
