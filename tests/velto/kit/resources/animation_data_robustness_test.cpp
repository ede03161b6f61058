// Damaged frame tables: rectangles, offsets and frame sizes beyond any image side are refused
// before a spot or a drawing does arithmetic on them, and absurd grids build no frames.
#include "velto/kit/resources/animation_data.h"

#include "support/temp_dir.h"
#include "velto/io/file_stream.h"
#include "velto/log_capture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace {

using velto::kit::AnimationFrame;
using velto::kit::AnimationFrameSize;
using velto::kit::AnimationOptimizedData;
using velto::kit::AnimationRegularData;

// Writes a table of one frame record (left, top, right, bottom, offset x, offset y) and a size.
void write_table(const std::string& path, const std::vector<std::int32_t>& record, AnimationFrameSize size)
{
    velto::io::OFStream out(path.c_str());
    const std::uint8_t zero = 0;
    const std::int32_t count = 1;
    out.write_bytes(&zero, 1);
    out.write_bytes(&count, 4);
    out.write_bytes(&zero, 1);
    out.write_bytes(record.data(), 24);
    out.write_bytes(&size.width, 4);
    out.write_bytes(&size.height, 4);
}

TEST(AnimationDataRobustness, ExtremeRectanglesOffsetsAndSizesAreRefused)
{
    struct Case {
        std::vector<std::int32_t> record;
        AnimationFrameSize size;
        bool read;
    };
    const Case cases[] = {
        // At the bound every value is taken.
        {{0, 0, 16384, 16384, -16384, 16384}, {16384, 16384}, true},
        {{16384, 16384, 16384, 16384, 0, 0}, {0, 0}, true},
        // right - left and the offset arithmetic of a spot once overflowed on these.
        {{INT_MIN, 0, INT_MAX, 10, 0, 0}, {10, 10}, false},
        {{-1, 0, 10, 10, 0, 0}, {10, 10}, false},
        {{0, 0, 16385, 10, 0, 0}, {10, 10}, false},
        {{0, 0, 10, INT_MAX, 0, 0}, {10, 10}, false},
        {{0, 5, 10, 4, 0, 0}, {10, 10}, false},
        {{10, 0, 9, 10, 0, 0}, {10, 10}, false},
        {{0, 0, 10, 10, INT_MIN, 0}, {10, 10}, false},
        {{0, 0, 10, 10, 0, 16385}, {10, 10}, false},
        {{0, 0, 10, 10, 0, 0}, {INT_MAX, 10}, false},
        {{0, 0, 10, 10, 0, 0}, {10, -1}, false},
    };
    test_support::TempDir dir;
    const std::string path = dir.file("damaged_anim.dat");
    for (const Case& c : cases) {
        write_table(path, c.record, c.size);
        DefaultLogCapture log;
        AnimationOptimizedData table;
        EXPECT_EQ(table.load(path), c.read) << c.record[0] << " " << c.record[2] << " " << c.size.width;
        if (c.read) {
            EXPECT_EQ(table.frame_count(), 1);
            EXPECT_EQ(table.frame_size(), c.size);
        } else {
            EXPECT_EQ(table.frame_count(), 0);
            EXPECT_EQ(table.frame_size(), AnimationFrameSize{});
            EXPECT_NE(log.text().find(path), std::string::npos) << log.text();
            EXPECT_NE(log.text().find("past 16384 pixels"), std::string::npos) << log.text();
        }
    }
}

// A grid of 10^10 cells (or one that overflows a count) builds one cell instead.
TEST(AnimationDataRobustness, GridsBeyondTheCellBoundAreOneCell)
{
    struct Case {
        int columns, rows, frames;
    };
    const Case cases[] = {
        {100000, 100000, 1}, {INT_MAX, 2, 1}, {65537, 1, 1}, {257, 256, 1}, {16384, 4, 65536}, {256, 256, 65536},
    };
    for (const Case& c : cases) {
        DefaultLogCapture log;
        const AnimationRegularData table(1 << 20, 1 << 20, c.columns, c.rows);
        EXPECT_EQ(table.frame_count(), c.frames) << c.columns << " x " << c.rows;
        if (c.frames == 1) {
            EXPECT_EQ(table.frame(0), (AnimationFrame{0, 0, 0, 0, 1 << 20, 1 << 20}));
            EXPECT_NE(log.text().find("taken as one cell"), std::string::npos) << log.text();
        }
    }
}

}  // namespace
