// Previews for the property window: their size is the extent of the entries the request's mask
// matches, and rendering copies those entries' drawing into the window's buffer.
#include "velto/kit/dev/property_wnd_info_holder.h"

#include "velto/kit/dev/dev_test_support.h"
#include "velto/kit/dev/property_wnd.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace velto::kit;

namespace {

// A filled rectangle of one colour.
class Block : public PropertyWndInfoDrawable {
public:
    // Block reports its place through position and size but draws from (0, 0), so moving the
    // drawing to the block's position is the caller's work; in the rendered pixels below, the red
    // block at x 1 lands in column 1.
    Block(int x, int y, int w, int h, Kit::Color color) : x_(x), y_(y), w_(w), h_(h), color_(color) {}
    void position(int& x, int& y) override { x = x_, y = y_; }
    void size(int& w, int& h) override { w = w_, h = h_; }
    void draw(Kit::Graphics* g) override
    {
        g->SetColor(color_);
        g->FillRect(0, 0, w_, h_);
    }

private:
    int x_, y_, w_, h_;
    Kit::Color color_;
};

// The flags of each entry are tested against the mask that a request passes; the colour defaults
// to opaque red.
PropertyWndInfoPtr entry(std::int32_t flags, int x, int y, int w, int h, Kit::Color color = Kit::Color(255, 0, 0))
{
    auto info = boost::make_shared<PropertyWndInfo>();
    info->flags = flags;
    info->drawable = boost::make_shared<Block>(x, y, w, h, color);
    return info;
}

class InfoHolderTest : public testing::Test {
protected:
    InfoHolderTest() { create_info_holder(); }
    ~InfoHolderTest() override { destroy_info_holder(); }
};

TEST_F(InfoHolderTest, TheSizeIsTheExtentOfTheEntriesTheMaskMatches)
{
    info_holder()->register_info("p", entry(1, 2, 3, 4, 5));
    info_holder()->register_info("p", entry(2, 10, 0, 6, 2));
    info_holder()->register_info("p", entry(4, -20, -20, 5, 5));
    struct Case {
        std::int32_t mask, width, height;
    };
    // Width and height are the farthest right and bottom edges, measured from the origin. Mask 1
    // takes (2, 3, 4, 5), giving 6 and 8; mask 3 adds (10, 0, 6, 2), giving 16 and 8; mask 4 alone
    // gives -20 + 5 = -15. The pitch is four bytes per pixel.
    const Case cases[] = {{1, 6, 8}, {2, 16, 2}, {3, 16, 8}, {4, -15, -15}};
    PropertyWndCallback& callback = PropertyWnd::instance()->callback();
    for (const Case& c : cases) {
        std::int32_t width = 0, height = 0, pitch = 0, format = 0;
        callback.info_size("p", &width, &height, &pitch, &format, c.mask);
        EXPECT_EQ(width, c.width) << c.mask;
        EXPECT_EQ(height, c.height) << c.mask;
        EXPECT_EQ(pitch, c.width * 4) << c.mask;
        EXPECT_EQ(format, 5) << c.mask;
    }
    // No match, an unknown name, or no holder: the outputs are not written.
    std::int32_t width = -1, height = -1, pitch = -1, format = -1;
    // Flags 1, 2 and 4 all miss mask 8.
    callback.info_size("p", &width, &height, &pitch, &format, 8);
    callback.info_size("other", &width, &height, &pitch, &format, 1);
    info_holder()->unregister_info("p");
    callback.info_size("p", &width, &height, &pitch, &format, 1);
    destroy_info_holder();
    callback.info_size("p", &width, &height, &pitch, &format, 1);
    EXPECT_EQ(width, -1);
    EXPECT_EQ(format, -1);
    PropertyWnd::destroy_instance();
}

TEST_F(InfoHolderTest, RenderingCopiesTheMatchingDrawingsIntoABufferLargeEnough)
{
    info_holder()->register_info("p", entry(1, 1, 0, 2, 1, Kit::Color(255, 0, 0)));
    info_holder()->register_info("p", entry(2, 0, 1, 1, 1, Kit::Color(0, 0, 255)));
    PropertyWndCallback& callback = PropertyWnd::instance()->callback();
    std::vector<std::uint32_t> pixels(6, 0x12345678u);
    // Red (1, 0, 2, 1) and blue (0, 1, 1, 1) make a 3 x 2 preview, so 24 bytes are written, and
    // pixels that no drawing covers are cleared from the fill value to 0.
    EXPECT_EQ(callback.render_info("p", pixels.data(), 6 * 4, 3), 3 * 2 * 4);
    EXPECT_EQ(pixels, (std::vector<std::uint32_t>{
                          0,
                          0xFFFF0000u,
                          0xFFFF0000u,
                          0xFF0000FFu,
                          0,
                          0,
                      }));
    std::vector<std::uint32_t> small(5, 7u);
    // Five pixels are fewer than the six needed, so nothing is written and 0 is returned.
    EXPECT_EQ(callback.render_info("p", small.data(), 5 * 4, 3), 0);
    EXPECT_EQ(small, std::vector<std::uint32_t>(5, 7u));
    // Mask 8 matches no entry, so nothing is rendered.
    EXPECT_EQ(callback.render_info("p", pixels.data(), 6 * 4, 8), 0);
    PropertyWnd::destroy_instance();
}

TEST_F(InfoHolderTest, KeyedPreviewsAreFoundThroughTheManagerFileAndEmptiedMapsGo)
{
    // Both managers are installed from empty texts; the keyed requests name a manager by its file.
    dev_test::InstalledManagers managers("", "");
    info_holder()->register_info_for(common_property_manager_id, "screen", "button", entry(1, 0, 0, 7, 3));
    PropertyWndCallback& callback = PropertyWnd::instance()->callback();
    std::int32_t width = 0, height = 0, pitch = 0, format = 0;
    callback.info_size_for("screen", "button", managers.common_file.c_str(), &width, &height, &pitch, &format, 1);
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 3);
    std::vector<std::uint32_t> pixels(21);
    // A 7 x 3 preview needs 84 bytes, which is 21 pixels of four bytes each. Asked through the
    // lang file, the entry registered for the common manager is not found.
    EXPECT_EQ(callback.render_info_for("screen", "button", managers.common_file.c_str(), pixels.data(), 84, 1), 84);
    EXPECT_EQ(callback.render_info_for("screen", "button", managers.lang_file.c_str(), pixels.data(), 84, 1), 0);
    info_holder()->unregister_info_for(common_property_manager_id, "screen", "button");
    // Once its last entry is unregistered, the key's map is removed, so the lookup yields null.
    EXPECT_EQ(info_holder()->infos_for(common_property_manager_id, "screen", "button"), nullptr);
    PropertyWnd::destroy_instance();
}

}  // namespace
