// Damaged Ogg/Theora input: files cut short, bytes flipped, streams that are not Theora and
// plain garbage are refused or stop decoding, never read outside their buffers.
#include "theora/theora_exception.h"
#include "theora/theora_frame_queue.h"
#include "theora/theora_test_support.h"
#include "theora/theora_timer.h"
#include "theora/theora_video_clip.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>

namespace {

// Opens the bytes as a clip and, when that works, decodes, seeks and plays through it.
void exercise(const std::vector<unsigned char>& bytes)
{
    MemorySource source(bytes);
    try {
        TheoraVideoClip clip(&source, TH_BGRX, 4, false);
        clip.set_auto_restart(true);
        for (int i = 0; i < 60; ++i) {
            clip.decode_next_frame();
            clip.update(1.0f / 30);
            if (clip.get_next_frame())
                clip.pop_frame();
            if (i == 20) {
                clip.seek(0.5f);
                clip.do_seek();
            }
        }
    } catch (const _TheoraGenericException&) {
    }
}

// One Ogg page beginning a stream whose first packet is not a Theora header.
std::vector<unsigned char> not_theora()
{
    ogg_stream_state stream;
    ogg_stream_init(&stream, 7);
    unsigned char data[30] = {0x01, 'v', 'o', 'r', 'b', 'i', 's'};
    ogg_packet packet{data, sizeof(data), 1, 0, 0, 0};
    ogg_stream_packetin(&stream, &packet);
    std::vector<unsigned char> out;
    ogg_page page;
    while (ogg_stream_flush(&stream, &page)) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    }
    ogg_stream_clear(&stream);
    return out;
}

std::string open_error(const std::vector<unsigned char>& bytes)
{
    MemorySource source(bytes);
    try {
        TheoraVideoClip clip(&source, TH_BGRX, 4, false);
    } catch (const _TheoraGenericException& error) {
        return error.message();
    }
    return "opened";
}

}  // namespace

TEST(TheoraRobustness, BrokenHeadersAreRefusedWithTheirMessages)
{
    TheoraLogCapture log;
    const std::vector<unsigned char> good = theora_clip(16, 16, 10);
    EXPECT_EQ(open_error(not_theora()), "No Theora stream found.");
    EXPECT_EQ(open_error({}), "No Theora stream found.");
    // Only the first page (the identification header) is left.
    const std::vector<unsigned char> first_page(good.begin(), good.begin() + 27 + 1 + good[27]);
    EXPECT_EQ(open_error(first_page), "End of file found prematurely");
    EXPECT_EQ(open_error(good), "opened");

    // An identification header claiming a picture of 8000 x 16 (in 4096 x 16 macroblocks).
    std::vector<unsigned char> huge = good;
    unsigned char* body = huge.data() + 28;
    body[10] = 0x10, body[11] = 0x00;                   // 4096 macroblocks across
    body[14] = 0x00, body[15] = 0x1F, body[16] = 0x40;  // 8000 pixels across
    ogg_page page{huge.data(), 28, body, good[27]};
    ogg_page_checksum_set(&page);
    EXPECT_EQ(open_error(huge), "Theora picture size out of range.");
}

TEST(TheoraRobustness, DamagedFilesNeverCrash)
{
    TheoraLogCapture log;
    const std::vector<unsigned char> good = theora_clip(32, 32, 40, true, 8);
    for (std::size_t cut = 0; cut < good.size(); cut += good.size() / 23 + 1)
        exercise(std::vector<unsigned char>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)));
    unsigned state = 99;
    for (int round = 0; round < 40; ++round) {
        std::vector<unsigned char> bytes = good;
        for (int flips = 0; flips < 8; ++flips) {
            state = state * 1103515245u + 12345u;
            bytes[(state >> 8) % bytes.size()] ^= static_cast<unsigned char>(1 + (state >> 24) % 255);
        }
        exercise(bytes);
    }
    std::vector<unsigned char> garbage(20000);
    for (unsigned char& b : garbage) {
        state = state * 1103515245u + 12345u;
        b = static_cast<unsigned char>(state >> 16);
    }
    exercise(garbage);
}

// The decoder allocates the coded frame, not the picture: a 16 x 16 picture in a frame of 4096 x
// 4096 macroblocks once asked for gigabytes. A frame may pad its picture by 512 pixels at most.
TEST(TheoraRobustness, AFrameFarLargerThanItsPictureIsRefused)
{
    struct Case {
        unsigned macroblocks_across, macroblocks_down;
        const char* result;
    };
    const Case cases[] = {
        {4096, 4096, "Theora picture size out of range."},
        {34, 1, "Theora picture size out of range."},
        {1, 34, "Theora picture size out of range."},
        {33, 33, "opened"},
    };
    const std::vector<unsigned char> good = theora_clip(16, 16, 10);
    for (const Case& c : cases) {
        TheoraLogCapture log;
        std::vector<unsigned char> bytes = good;
        unsigned char* body = bytes.data() + 28;
        body[10] = static_cast<unsigned char>(c.macroblocks_across >> 8);
        body[11] = static_cast<unsigned char>(c.macroblocks_across);
        body[12] = static_cast<unsigned char>(c.macroblocks_down >> 8);
        body[13] = static_cast<unsigned char>(c.macroblocks_down);
        ogg_page page{bytes.data(), 28, body, good[27]};
        ogg_page_checksum_set(&page);
        EXPECT_EQ(open_error(bytes), c.result) << c.macroblocks_across << " x " << c.macroblocks_down;
        if (std::string(c.result) != "opened") {
            EXPECT_TRUE(log.contains("a frame of " + std::to_string(c.macroblocks_across * 16) + "x" +
                                     std::to_string(c.macroblocks_down * 16) +
                                     " with a picture of 16x16 exceeds 4096 a side, 9437184 pixels or 512 pixels"))
                << c.macroblocks_across;
        }
    }
}
