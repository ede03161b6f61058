// Video frames per second of a 640x480 clip for each codec: decoded and converted into pixels,
// beside the bare decoder of the same frames, alternately in each iteration; and a plain copy of a
// frame's bytes, the least any converted frame costs.
#include "kit/graphics/memory_image.h"
#include "kit/video/theora_video_image.h"
#include "kit/video/vp8_stream.h"
#include "side_by_side.h"
#include "support/video_clips.h"
#include "theora/theora_frame_queue.h"
#include "theora/theora_log.h"
#include "theora/theora_video_clip.h"

#include <benchmark/benchmark.h>
#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480, kFrames = 30;

video_clips::Picture moving_picture(int f)
{
    video_clips::Picture p(kWidth, kHeight, 0, 128, 128);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            p.y[static_cast<std::size_t>(y) * kWidth + x] = static_cast<unsigned char>((x + y + f * 8) & 0xFF);
    for (int y = 0; y < p.chroma_height(); ++y)
        for (int x = 0; x < p.chroma_width(); ++x) {
            p.u[static_cast<std::size_t>(y) * p.chroma_width() + x] = static_cast<unsigned char>(64 + (x + f) % 128);
            p.v[static_cast<std::size_t>(y) * p.chroma_width() + x] = static_cast<unsigned char>(64 + (y + f) % 128);
        }
    return p;
}

void quiet(const std::string&) {}

struct Clips {
    Clips()
    {
        theora_log_function = &quiet;
        folder = std::filesystem::temp_directory_path() / "petalines-video-bench";
        std::filesystem::create_directories(folder);
        ivf = (folder / "clip.ivf").string();
        ogv = (folder / "clip.ogv").string();
        video_clips::write_vp8_ivf(ivf, kWidth, kHeight, kFrames, moving_picture);
        video_clips::write_theora_ogg(ogv, kWidth, kHeight, kFrames, moving_picture);
    }
    ~Clips() { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
    std::string ivf, ogv;
};

Clips& clips()
{
    static Clips c;
    return c;
}

// The bare Theora decoder over the clip's packets, one frame a call (packets in, planes out, no
// conversion), starting over at the clip's end as the clip under test does.
class BareTheora {
public:
    BareTheora()
    {
        const std::vector<unsigned char> bytes = video_clips::read_file(clips().ogv);
        ogg_sync_state sync;
        ogg_sync_init(&sync);
        char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
        std::memcpy(buffer, bytes.data(), bytes.size());
        ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
        ogg_stream_state stream;
        bool stream_open = false;
        th_info_init(&info_);
        th_comment_init(&comment_);
        ogg_page page;
        while (ogg_sync_pageout(&sync, &page) > 0) {
            if (!stream_open) {
                ogg_stream_init(&stream, ogg_page_serialno(&page));
                stream_open = true;
            }
            ogg_stream_pagein(&stream, &page);
            ogg_packet packet;
            while (ogg_stream_packetout(&stream, &packet) > 0) {
                if (th_decode_headerin(&info_, &comment_, &setup_, &packet) > 0)
                    continue;
                storage_.emplace_back(packet.packet, packet.packet + packet.bytes);
                packets_.push_back(packet);
            }
        }
        for (std::size_t i = 0; i < packets_.size(); ++i)
            packets_[i].packet = storage_[i].data();
        if (stream_open)
            ogg_stream_clear(&stream);
        ogg_sync_clear(&sync);
        decoder_ = th_decode_alloc(&info_, setup_);
    }
    ~BareTheora()
    {
        th_decode_free(decoder_);
        th_setup_free(setup_);
        th_comment_clear(&comment_);
        th_info_clear(&info_);
    }
    BareTheora(const BareTheora&) = delete;
    BareTheora& operator=(const BareTheora&) = delete;

    // The seconds one frame took (starting over is not timed).
    double operator()()
    {
        if (next_ == packets_.size()) {
            th_decode_free(decoder_);
            decoder_ = th_decode_alloc(&info_, setup_);
            next_ = 0;
        }
        const auto start = std::chrono::steady_clock::now();
        ogg_int64_t granule = 0;
        th_decode_packetin(decoder_, &packets_[next_++], &granule);
        th_ycbcr_buffer planes;
        th_decode_ycbcr_out(decoder_, planes);
        benchmark::DoNotOptimize(planes[0].data);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    th_info info_;
    th_comment comment_;
    th_setup_info* setup_ = nullptr;
    th_dec_ctx* decoder_ = nullptr;
    std::vector<ogg_packet> packets_;
    std::vector<std::vector<unsigned char>> storage_;
    std::size_t next_ = 0;
};

// The next frame of the stream, starting over at its end.
void next_vp8_frame(Kit::VP8Stream& stream)
{
    if (!stream.ReadFrame()) {
        stream.Open(clips().ivf);
        stream.ReadFrame();
    }
}

// A frame decoded and converted into an image's pixels, beside a frame of the same clip through
// the bare decoder.
void VP8DecodeAndConvert(benchmark::State& state)
{
    Kit::VP8Stream stream(clips().ivf), bare(clips().ivf);
    Kit::MemoryImage image;
    image.Create(kWidth, kHeight);
    image.SetTransparencyFlags(false, false);  // as a video image: no transparency scan
    bench::run_side_by_side(
        state,
        [&] {
            next_vp8_frame(stream);
            stream.CopyToImage(&image);
        },
        [&] { next_vp8_frame(bare); });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(VP8DecodeAndConvert)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCH_BASELINE(VP8DecodeAndConvert, "the bare VP8 decoder");

void TheoraDecodeAndConvert(benchmark::State& state)
{
    Kit::PakTheoraFileDataSource source(clips().ogv);
    TheoraVideoClip clip(&source, TH_BGRX, 1, false);
    clip.set_auto_restart(true);
    BareTheora bare;
    std::int64_t frames = 0;
    bench::run_side_by_side(
        state,
        [&] {
            clip.decode_next_frame();
            if (clip.get_frame_queue()->front()) {
                ++frames;
                clip.pop_frame();
            }
        },
        bare);
    state.SetItemsProcessed(frames);
}
BENCHMARK(TheoraDecodeAndConvert)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCH_BASELINE(TheoraDecodeAndConvert, "the bare Theora decoder");

// The least any converted frame costs: copying its 640x480 32-bit pixels once.
void CopyFrameBytes(benchmark::State& state)
{
    std::vector<unsigned char> from(static_cast<std::size_t>(kWidth) * kHeight * 4, 7), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CopyFrameBytes)->Unit(benchmark::kMillisecond);

}  // namespace
