// Glyphs per second: a paragraph of an image font with a text layer and a shadow layer, word
// wrapped onto an 800 x 600 software image.
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/text/image_font.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

// Times word-wrapped drawing of a long paragraph in an image font built in memory: MakeFont draws
// a glyph sheet and adds a black, offset copy of its layer, and DrawParagraph draws with that font
// into one 800 x 600 software image on every iteration, counting two glyphs per character.
constexpr int kGlyphWidth = 9, kGlyphHeight = 14;

// Printable ASCII side by side, each glyph a soft-edged block.
Kit::ImageFont* MakeFont()
{
    auto* sheet = new Kit::MemoryImage(nullptr);
    sheet->Create(95 * kGlyphWidth, kGlyphHeight);
    std::uint32_t* bits = sheet->GetBits();
    for (int y = 0; y < kGlyphHeight; ++y)
        for (int x = 0; x < 95 * kGlyphWidth; ++x) {
            const int gx = x % kGlyphWidth;
            // The first and last columns, the top two rows and the bottom row of each glyph cell
            // are fully transparent.
            const bool edge = gx == 0 || gx == kGlyphWidth - 1 || y < 2 || y == kGlyphHeight - 1;
            bits[y * 95 * kGlyphWidth + x] = edge ? 0x00FFFFFFu : ((x * 7 + y * 13) % 3 ? 0xFFFFFFFFu : 0x80FFFFFFu);
        }
    sheet->BitsChanged();
    auto* font = new Kit::ImageFont(sheet);
    Kit::FontLayer& layer = font->mFontData->mFontLayerList.front();
    layer.mAscent = kGlyphHeight - 3;
    for (int c = 32; c < 127; ++c) {
        Kit::CharData* data = layer.GetOrCreateCharData(static_cast<std::uint32_t>(c));
        data->mImageRect = Kit::Rect((c - 32) * kGlyphWidth, 0, kGlyphWidth, kGlyphHeight);
        // The advance is one pixel less than the cell, so neighbouring glyphs' transparent edge
        // columns overlap.
        data->mWidth = kGlyphWidth - 1;
    }
    // The shadow copies the finished glyph table, so it must come after the loop; it is moved one
    // pixel right and down, given a lower base order and multiplied to black.
    Kit::FontLayer shadow(layer);
    shadow.mOffsetX = shadow.mOffsetY = 1;
    shadow.mBaseOrder = -1;
    shadow.mColorMult[0] = shadow.mColorMult[1] = shadow.mColorMult[2] = 0;
    font->mFontData->mFontLayerList.push_back(shadow);
    return font;
}

void DrawParagraph(benchmark::State& state)
{
    Kit::MemoryImage target(nullptr);
    target.Create(800, 600);
    Kit::Graphics g(&target);
    g.SetFont(Kit::FontPtr(MakeFont()));
    g.SetColor(Kit::Color(240, 200, 80));
    std::wstring paragraph;
    // Whole copies of the sentence are added until there are at least 4000 characters, so the
    // paragraph ends at the end of a sentence.
    while (paragraph.size() < 4000)
        paragraph += L"The quick brown fox jumps over the lazy dog, then rests in the shade of the petals. ";
    // Two layers: every character records two glyphs.
    const std::int64_t glyphs = 2 * static_cast<std::int64_t>(paragraph.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(g.WriteWordWrapped(Kit::Rect(10, 10, 780, 580), paragraph));
    state.SetItemsProcessed(state.iterations() * glyphs);
}

BENCHMARK(DrawParagraph)->Unit(benchmark::kMicrosecond);

}  // namespace
