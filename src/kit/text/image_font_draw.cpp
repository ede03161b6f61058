// Drawing of image-font strings: every (character, active layer) pair becomes one glyph record
// from a fixed process-wide pool; the records are sorted into 256 draw-order buckets and drawn
// as image draws. So a shadow layer of a lower base order lies under the whole string, and single
// characters can be lifted or sunk with their own order.
#include "kit/graphics/graphics.h"
#include "kit/text/image_font.h"
#include "kit/util/kit_critical_section.h"

#include <algorithm>

namespace Kit {

namespace {

struct GlyphRecord {
    Image* mImage;
    int mX, mY;
    Rect mSrcRect;
    int mDrawMode;
    Color mColor;
    GlyphRecord* mNext;
};

constexpr int kGlyphPoolSize = 4096;

// The pool and buckets are only touched under the glyph lock.
struct GlyphPool {
    GlyphRecord mRecords[kGlyphPoolSize];
    GlyphRecord* mHeads[256];
    GlyphRecord* mTails[256];

    void Clear()
    {
        std::fill(mHeads, mHeads + 256, nullptr);
        std::fill(mTails, mTails + 256, nullptr);
    }
    void Append(int order, GlyphRecord* record)
    {
        record->mNext = nullptr;
        if (mTails[order])
            mTails[order]->mNext = record;
        else
            mHeads[order] = record;
        mTails[order] = record;
    }
};

GlyphPool& Pool()
{
    static GlyphPool* pool = new GlyphPool();
    return *pool;
}

KitCriticalSection& GlyphLock()
{
    static KitCriticalSection lock;
    return lock;
}

// Taken at start-up, so that the lock exists before any thread can draw.
const bool kGlyphLockReady = (GlyphLock(), Pool(), true);

// The no-colour character list of the description, e.g. ('a' ',' 'b'), which reads back as
// "(a, ,, b)": the separators are dropped, a doubled comma stands for the comma itself.
std::wstring NoColorChars(std::wstring t)
{
    size_t open = t.find(L'(');
    if (open != std::wstring::npos)
        t.erase(open, 1);
    size_t close = t.rfind(L')');
    if (close != std::wstring::npos)
        t.erase(close, 1);
    size_t keep = std::wstring::npos;
    for (size_t i; (i = t.find(L',')) != std::wstring::npos;) {
        if (i + 1 < t.size() && t[i + 1] == L',')
            keep = i;
        t.erase(i, 1);
    }
    if (keep != std::wstring::npos)
        t.insert(keep, 1, L',');
    t.erase(std::remove(t.begin(), t.end(), L' '), t.end());
    return t;
}

// A channel of the layer's colour transform, kept within 0..255 so that it packs cleanly.
// In 64 bits, as a description may give any multiplier or add.
int Channel(int mult, int value, int add)
{
    return static_cast<int>(std::clamp(static_cast<long long>(mult) * value / 255 + add, 0LL, 255LL));
}

}  // namespace

template <class String>
void ImageFont::DrawText(Graphics* g, int x, int y, const String& text, const Color& color, std::list<Rect>* drawnRects,
                         int* width)
{
    typedef std::make_unsigned_t<typename String::value_type> Unit;
    AutoCrit guard(GlyphLock());
    const std::wstring noColor = NoColorChars(GetDefine("nocolorcharlist"));
    GlyphPool& pool = Pool();
    pool.Clear();
    if (drawnRects)
        drawnRects->clear();
    if (!mFontData || !mFontData->mInitialized) {
        if (width)
            *width = 0;
        return;
    }
    EnsurePrepared();
    const bool colorize = g ? g->GetColorizeImages() : false;
    if (g)
        g->SetColorizeImages(true);

    int used = 0;
    int pen = x;
    for (size_t i = 0; i < text.size(); ++i) {
        const std::uint32_t c = static_cast<Unit>(text[i]);
        const std::uint32_t next = i + 1 < text.size() ? static_cast<Unit>(text[i + 1]) : 0;
        const bool plain = noColor.find(static_cast<wchar_t>(c)) != std::wstring::npos;
        int best = pen;
        for (const ActiveFontLayer& active : mActiveLayerList) {
            const FontLayer& layer = *active.mBaseFontLayer;
            const double f = layer.mPointSize != 0 ? mScale * (static_cast<double>(mPointSize) / layer.mPointSize)
                                                   : mScale;
            const CharData* data = layer.FindCharData(c);
            const Rect* src = active.FindRect(c);
            if (!data || !src)
                continue;  // neither the character's block nor block 0: nothing to draw
            int kern = 0;
            if (next != 0 && next <= 0xFFFF) {
                auto it = data->mKerningOffsets.find(static_cast<std::uint16_t>(next));
                if (it != data->mKerningOffsets.end())
                    kern = it->second;
            }
            int gx, gy, w, k;
            if (f == 1.0) {
                gx = pen + data->mOffsetX + layer.mOffsetX;
                gy = y + data->mOffsetY + layer.mOffsetY - layer.mAscent;
                w = data->mWidth;
                k = next != 0 ? kern + layer.mSpacing : 0;
            } else {
                gx = pen + TruncToInt((static_cast<double>(data->mOffsetX) + layer.mOffsetX) * f);
                gy = y - TruncToInt((static_cast<double>(layer.mAscent) - data->mOffsetY - layer.mOffsetY) * f);
                w = TruncToInt(data->mWidth * f);
                k = next != 0 ? TruncToInt((static_cast<double>(kern) + layer.mSpacing) * f) : 0;
            }
            const int* mult = layer.mColorMult;
            const int* add = layer.mColorAdd;
            const Color glyphColor = plain ? Color(255, 255, 255, Channel(mult[3], color.mAlpha, add[3]))
                                           : Color(Channel(mult[0], color.mRed, add[0]),
                                                   Channel(mult[1], color.mGreen, add[1]),
                                                   Channel(mult[2], color.mBlue, add[2]),
                                                   Channel(mult[3], color.mAlpha, add[3]));
            if (used == kGlyphPoolSize)
                break;  // the pool is full: the rest of the string is neither drawn nor advanced
            GlyphRecord* record = &pool.mRecords[used++];
            record->mImage = active.mScaledImage.get();
            record->mX = gx;
            record->mY = gy;
            record->mSrcRect = *src;
            record->mDrawMode = layer.mDrawMode;
            record->mColor = glyphColor;
            pool.Append(std::clamp(data->mOrder + layer.mBaseOrder + 128, 0, 255), record);
            if (drawnRects)
                drawnRects->push_back(Rect(gx, gy, src->mWidth, src->mHeight));
            best = std::max(best, pen + w + k);
        }
        pen = best;
    }
    if (width)
        *width = pen - x;
    if (!g)
        return;

    const Color before = g->GetColor();
    for (int order = 0; order < 256; ++order) {
        for (GlyphRecord* r = pool.mHeads[order]; r; r = r->mNext) {
            const int mode = g->GetDrawMode();
            if (r->mDrawMode != -1)
                g->SetDrawMode(r->mDrawMode);
            g->SetColor(r->mColor);
            if (r->mImage)
                g->DrawImage(r->mImage, r->mX, r->mY, r->mSrcRect);
            g->SetDrawMode(mode);
        }
    }
    g->SetColor(before);
    g->SetColorizeImages(colorize);
}

void ImageFont::DrawStringEx(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                             const Rect& /*clip: clipping is the drawing context's*/, std::list<Rect>* drawnRects,
                             int* width)
{
    DrawText(g, x, y, text, color, drawnRects, width);
}

void ImageFont::DrawStringExA(Graphics* g, int x, int y, const std::string& text, const Color& color,
                              const Rect& /*clip*/, std::list<Rect>* drawnRects, int* width)
{
    DrawText(g, x, y, text, color, drawnRects, width);
}

void ImageFont::DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip)
{
    DrawStringEx(g, x, y, text, color, clip, nullptr, nullptr);
}

void ImageFont::DrawStringA(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip)
{
    DrawStringExA(g, x, y, text, color, clip, nullptr, nullptr);
}

}  // namespace Kit
