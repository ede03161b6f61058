// The view grid: one view per cell at its cell position, positions outside the board busy for
// good, checked lookups, and the draw in serial order with highlights over selected sick cells.
#include "petalines/view/cell_view_grid.h"

#include "kit/graphics/graphics.h"
#include "petalines/cells/cell_grid.h"
#include "petalines/fixture/skin_fixture.h"
#include "petalines/view/cell_skin.h"
#include "petalines/view/image_recorder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using namespace velto::petalines;
namespace fixture = petalines_fixture;
using view_test::BlitCall;
using view_test::ImageRecorder;

class CellViewGridTest : public ::testing::Test {
protected:
    CellViewGridTest() { skin.load(fixture::flower_set, fixture::size_set, {100, 50}, {120, 80}); }

    // A board of the given codes, row by row, every cell a healthy flower of kind 0.
    void make_board(int width, int height, const std::vector<int>& codes)
    {
        cells.resize(width, height);
        for (int i = 0; i < width * height; ++i) {
            Cell& cell = cells.at(i % width, i / width);
            cell.set_kind(CellType(0));
            cell.set_flags(codes[static_cast<std::size_t>(i)]);
        }
    }

    std::vector<const Kit::Image*> drawn(const CellViewGrid& views)
    {
        ImageRecorder target(300, 200);
        Kit::Graphics g(&target);
        views.draw(g);
        return target.drawn_images();
    }

    fixture::SkinFixture files;
    CellSkin skin;
    CellGrid cells;
};

TEST_F(CellViewGridTest, EveryViewRestsOnItsCellAndPositionsOutsideTheBoardStayBusy)
{
    // The "small" board of the fixture's levels document, whose top-left position is no cell.
    make_board(3, 2, {0, 1, 1, 4, 0, 17});
    CellViewGrid views(&cells, &skin);
    EXPECT_EQ(views.cells(), &cells);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            CellView& view = views.at(x, y);
            EXPECT_EQ(view.cell(), &cells.at(x, y));
            EXPECT_EQ(view.position(), skin.cell_position(x, y)) << x << ", " << y;
            EXPECT_FALSE(view.uses_float_position());
            EXPECT_EQ(view.is_busy(), cells.at(x, y).flags() == 0) << x << ", " << y;
        }
    }
    // Held once: a rule that takes and releases the view leaves it busy.
    views.at(0, 0).add_busy();
    views.at(0, 0).release_busy();
    EXPECT_TRUE(views.at(0, 0).is_busy());
}

TEST_F(CellViewGridTest, LookupsOutsideTheViewsThrow)
{
    make_board(3, 2, {1, 1, 1, 1, 1, 1});
    const CellViewGrid views(&cells, &skin);
    EXPECT_EQ(views.at(2, 1).cell(), &cells.at(2, 1));
    EXPECT_EQ(views.at(3, 0).cell(), &cells.at(0, 1));  // element x + y * width, as in the cell grid
    EXPECT_THROW(views.at(3, 1), std::out_of_range);
    EXPECT_THROW(views.at(-1, 0), std::out_of_range);
    EXPECT_THROW(views.at(0, 2), std::out_of_range);
    EXPECT_THROW(views.at(0, -1), std::out_of_range);
}

TEST_F(CellViewGridTest, ViewsAreDrawnInSerialOrderWhateverTheirPlace)
{
    // Made in this order, so their serials ascend; placed so the oldest is in the middle.
    const Cell first(CellType(1)), second(CellType(2)), third(CellType(3));
    cells.resize(3, 1);
    cells.set(0, 0, third);
    cells.set(1, 0, first);
    cells.set(2, 0, second);
    const CellViewGrid views(&cells, &skin);
    const std::vector<const Kit::Image*> expected{skin.flower_image(CellType(1), cell_healthy).get(),
                                                  skin.flower_image(CellType(2), cell_healthy).get(),
                                                  skin.flower_image(CellType(3), cell_healthy).get()};
    EXPECT_EQ(drawn(views), expected);
}

TEST_F(CellViewGridTest, ASelectedSickCellGetsItsHighlightOnTop)
{
    make_board(4, 1, {1, 1, 1, 1});
    cells.at(0, 0).set_health(cell_ill);  // selected and ill: flower, then red silhouette
    cells.at(0, 0).set_mark(true);
    cells.at(1, 0).set_mark(true);         // selected and healthy: the flower only
    cells.at(2, 0).set_health(cell_ill);   // ill but not selected: the flower only
    cells.at(3, 0).set_health(cell_dead);  // selected and dead: flower, then dark silhouette
    cells.at(3, 0).set_mark(true);
    CellViewGrid views(&cells, &skin);
    views.at(3, 0).set_float_position(60.4f, 2.6f);  // the highlight goes to the integer position

    ImageRecorder target(300, 200);
    {
        Kit::Graphics g(&target);
        g.Translate(7, 9);
        views.draw(g);
    }
    const Kit::Rect whole(0, 0, fixture::cell_width, fixture::cell_height);
    const auto flower_at = [&](int x, const Kit::ImagePtr& image) {
        BlitCall call = BlitCall::blt(7 + x, 9, whole, 255);
        call.image = image.get();
        return call;
    };
    BlitCall dead_flower = BlitCall::blt_f(67.4f, 11.6f, whole, {0, 0, 300, 200}, 255);
    dead_flower.image = skin.flower_image(CellType(0), cell_dead).get();
    BlitCall dead_highlight = BlitCall::blt(67, 12, whole, 255);
    dead_highlight.image = skin.highlight_image(cells.at(3, 0)).get();
    ASSERT_TRUE(dead_highlight.image);
    const std::vector<BlitCall> expected{
        flower_at(0, skin.flower_image(CellType(0), cell_ill)),
        flower_at(0, skin.highlight_image(cells.at(0, 0))),
        flower_at(13, skin.flower_image(CellType(0), cell_healthy)),
        flower_at(26, skin.flower_image(CellType(0), cell_ill)),
        dead_flower,
        dead_highlight,
    };
    EXPECT_EQ(target.calls, expected);
}

}  // namespace
