#pragma once
// Fixtures of the button, static and spot tests: a font of fixed metrics that records what it
// draws (and paints each string as a solid block), images of one colour, a resource manager whose
// fonts and images are placed by the test, and a current skin made from documents written into
// a temporary folder.
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/resources/resource_manager.h"
#include "kit/text/font.h"
#include "support/temp_dir.h"
#include "velto/kit/gui/skin/skin.h"

#include <boost/make_shared.hpp>

#include <string>
#include <vector>

namespace gui_test {

// Every character is 10 pixels wide except 'i' (4); 'V' after 'A' is kerned 3 pixels closer.
// Height 20, ascent 15, line spacing offset 2.
class TestFont : public Kit::Font {
public:
    struct Call {
        std::wstring text;
        int x, y;
        Kit::Color color;
    };

    TestFont()
    {
        mHeight = 20;
        mAscent = 15;
        mLineSpacingOffset = 2;
    }

    int CharWidth(wchar_t c) override { return c == L'i' ? 4 : 10; }
    int CharWidthKern(wchar_t c, wchar_t prev) override { return CharWidth(c) - (prev == L'A' && c == L'V' ? 3 : 0); }
    int StringWidth(const std::wstring& text) override
    {
        int width = 0;
        wchar_t prev = 0;
        for (wchar_t c : text) {
            width += CharWidthKern(c, prev);
            prev = c;
        }
        return width;
    }
    void DrawString(Kit::Graphics* g, int x, int y, const std::wstring& text, const Kit::Color& color,
                    const Kit::Rect&) override
    {
        calls.push_back({text, x, y, color});
        const Kit::Color saved = g->GetColor();
        g->SetColor(color);
        g->FillRect(x, y - mAscent, StringWidth(text), mHeight);
        g->SetColor(saved);
    }

    std::vector<Call> calls;
};

inline boost::shared_ptr<Kit::MemoryImage> solid_image(int width, int height, std::uint32_t argb)
{
    auto image = boost::make_shared<Kit::MemoryImage>();
    image->Create(width, height);
    std::uint32_t* bits = image->GetBits();
    std::fill(bits, bits + static_cast<std::size_t>(width) * height, argb);
    image->BitsChanged();
    return image;
}

inline std::uint32_t pixel(Kit::MemoryImage& image, int x, int y)
{
    return image.GetBits()[static_cast<std::size_t>(y) * image.GetWidth() + x];
}

// Blending may lose a unit per channel.
inline bool close_to(std::uint32_t actual, std::uint32_t expected)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
        if (a - e > 2 || e - a > 2)
            return false;
    }
    return true;
}

class TestResources : public Kit::ResourceManager {
public:
    TestResources() : ResourceManager(nullptr) {}

    void add_font(const std::string& id, const Kit::FontPtr& font)
    {
        auto* res = new FontRes;
        res->mId = id;
        res->mFont = font;
        AddResource(res);
    }
    void add_image(const std::string& id, const Kit::ImagePtr& image)
    {
        auto* res = new ImageRes;
        res->mId = id;
        res->mImage = image;
        AddResource(res);
    }
};

// The current skin over a skin document and a language text document.
class SkinFixture {
public:
    SkinFixture(const std::string& skin_xml, const std::string& texts_xml)
    {
        test_support::write_file(dir.file("skin.xml"), skin_xml);
        test_support::write_file(dir.file("texts.xml"), texts_xml);
        velto::kit::set_skin_file(dir.file("skin.xml"));
        velto::kit::set_language_text_file(dir.file("texts.xml"));
    }
    ~SkinFixture()
    {
        velto::kit::destroy_skin();
        velto::kit::set_skin_file("");
        velto::kit::set_language_text_file("");
    }
    // After the resources are in place.
    void create() { velto::kit::create_skin(&resources); }

    test_support::TempDir dir;
    TestResources resources;
};

}  // namespace gui_test
