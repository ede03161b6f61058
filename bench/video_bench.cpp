// Video frames per second of a 640x480 clip for each codec: decoded and converted into pixels,
// beside the bare decoder of the same frames and a plain copy of a frame's bytes. The counter
// "vs_bare_decoder" is the time of a converted frame over the time of a bare decoded one.
#include "kit/graphics/memory_image.h"
#include "kit/video/theora_video_image.h"
#include "kit/video/vp8_stream.h"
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

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Seconds per frame of the bare VP8 decoder over the whole clip.
double vp8_bare_frame_seconds()
{
    Kit::VP8Stream stream(clips().ivf);
    const Clock::time_point start = Clock::now();
    int frames = 0;
    while (stream.ReadFrame())
        ++frames;
    return seconds_since(start) / frames;
}

// Seconds per frame of the bare Theora decoder (packets in, planes out, no conversion).
double theora_bare_frame_seconds()
{
    const std::vector<unsigned char> bytes = video_clips::read_file(clips().ogv);
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    std::memcpy(buffer, bytes.data(), bytes.size());
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
    ogg_stream_state stream;
    bool stream_open = false;
    th_info info;
    th_comment comment;
    th_setup_info* setup = nullptr;
    th_info_init(&info);
    th_comment_init(&comment);
    std::vector<ogg_packet> packets;
    std::vector<std::vector<unsigned char>> storage;
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) > 0) {
        if (!stream_open) {
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            stream_open = true;
        }
        ogg_stream_pagein(&stream, &page);
        ogg_packet packet;
        while (ogg_stream_packetout(&stream, &packet) > 0) {
            if (th_decode_headerin(&info, &comment, &setup, &packet) > 0)
                continue;
            storage.emplace_back(packet.packet, packet.packet + packet.bytes);
            packets.push_back(packet);
            packets.back().packet = storage.back().data();
        }
    }
    for (std::size_t i = 0; i < packets.size(); ++i)
        packets[i].packet = storage[i].data();
    th_dec_ctx* decoder = th_decode_alloc(&info, setup);
    const Clock::time_point start = Clock::now();
    for (ogg_packet& packet : packets) {
        ogg_int64_t granule = 0;
        th_decode_packetin(decoder, &packet, &granule);
        th_ycbcr_buffer planes;
        th_decode_ycbcr_out(decoder, planes);
        benchmark::DoNotOptimize(planes[0].data);
    }
    const double per_frame = seconds_since(start) / static_cast<double>(packets.size());
    th_decode_free(decoder);
    th_setup_free(setup);
    th_comment_clear(&comment);
    th_info_clear(&info);
    ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    return per_frame;
}

void VP8DecodeAndConvert(benchmark::State& state)
{
    Kit::VP8Stream stream(clips().ivf);
    Kit::MemoryImage image;
    image.Create(kWidth, kHeight);
    image.SetTransparencyFlags(false, false);  // as a video image: no transparency scan
    std::int64_t frames = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        if (!stream.ReadFrame()) {
            stream.Open(clips().ivf);
            stream.ReadFrame();
        }
        stream.CopyToImage(&image);
        ++frames;
    }
    const double per_frame = seconds_since(start) / static_cast<double>(frames);
    state.SetItemsProcessed(frames);
    state.counters["vs_bare_decoder"] = per_frame / vp8_bare_frame_seconds();
}
BENCHMARK(VP8DecodeAndConvert)->Unit(benchmark::kMillisecond);

void VP8BareDecoder(benchmark::State& state)
{
    Kit::VP8Stream stream(clips().ivf);
    for (auto _ : state) {
        if (!stream.ReadFrame()) {
            stream.Open(clips().ivf);
            stream.ReadFrame();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(VP8BareDecoder)->Unit(benchmark::kMillisecond);

void TheoraDecodeAndConvert(benchmark::State& state)
{
    Kit::PakTheoraFileDataSource source(clips().ogv);
    TheoraVideoClip clip(&source, TH_BGRX, 1, false);
    clip.set_auto_restart(true);
    std::int64_t frames = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        clip.decode_next_frame();
        if (clip.get_frame_queue()->front()) {
            ++frames;
            clip.pop_frame();
        }
    }
    const double per_frame = seconds_since(start) / static_cast<double>(std::max<std::int64_t>(frames, 1));
    state.SetItemsProcessed(frames);
    state.counters["vs_bare_decoder"] = per_frame / theora_bare_frame_seconds();
}
BENCHMARK(TheoraDecodeAndConvert)->Unit(benchmark::kMillisecond);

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
