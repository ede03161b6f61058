/*
 * Builds test video files in memory and writes them to a path. IVF headers and frame records are
 * laid out by hand in little-endian, with VP8 payloads from libvpx; Theora from libtheora is
 * wrapped in Ogg pages. Callers pass a PictureMaker that returns the picture for each frame index.
 * The encoders copy its planes into their own buffers and append every produced packet or page to
 * a byte vector. For VP8 the header is built after encoding, so its frame count matches the
 * packets actually produced.
 */
#include "support/video_clips.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vpx/vp8cx.h>
#include <vpx/vpx_encoder.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace video_clips {

namespace {

// Little-endian, low byte first: 0x0102 goes out as 0x02, 0x01; bits above 16 are dropped.
void put_u16(std::vector<unsigned char>& out, std::uint32_t v)
{
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void put_u32(std::vector<unsigned char>& out, std::uint32_t v)
{
    put_u16(out, v & 0xFFFF);
    put_u16(out, v >> 16);
}

// An IVF frame record: a 4-byte payload size, an 8-byte timestamp as two little-endian halves,
// then the payload.
void put_frame(std::vector<unsigned char>& out, const void* data, std::size_t size, std::uint64_t timestamp)
{
    put_u32(out, static_cast<std::uint32_t>(size));
    put_u32(out, static_cast<std::uint32_t>(timestamp));
    put_u32(out, static_cast<std::uint32_t>(timestamp >> 32));
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

// The 32-byte IVF file header: signature, version, header length, codec tag, picture size, rate,
// scale, frame count and four zero bytes (4+2+2+4+2+2+4+4+4+4 = 32).
std::vector<unsigned char> ivf_header(int width, int height, std::uint32_t rate, std::uint32_t scale,
                                      std::uint32_t frame_count, std::uint16_t version)
{
    std::vector<unsigned char> out{'D', 'K', 'I', 'F'};
    put_u16(out, version);
    put_u16(out, 32);
    out.insert(out.end(), {'V', 'P', '8', '0'});
    put_u16(out, static_cast<std::uint32_t>(width));
    put_u16(out, static_cast<std::uint32_t>(height));
    put_u32(out, rate);
    put_u32(out, scale);
    put_u32(out, frame_count);
    put_u32(out, 0);
    return out;
}

// Copies a tightly packed source, w bytes a row, into a buffer whose rows are dst_stride bytes
// apart, as the encoder's image may pad its rows.
void copy_plane(unsigned char* dst, int dst_stride, const std::vector<unsigned char>& src, int w, int h)
{
    for (int row = 0; row < h; ++row)
        std::memcpy(dst + static_cast<std::ptrdiff_t>(row) * dst_stride, src.data() + static_cast<std::size_t>(row) * w,
                    w);
}

}  // namespace

// Chroma sizes round up: a 5x3 picture gets 15 luma bytes and 3x2 = 6 bytes in each of u and v.
// Width and height are declared first, so they are set before chroma_width() is read.
Picture::Picture(int w, int h, unsigned char luma, unsigned char cb, unsigned char cr)
    : width(w),
      height(h),
      y(static_cast<std::size_t>(w) * h, luma),
      u(static_cast<std::size_t>(chroma_width()) * chroma_height(), cb),
      v(static_cast<std::size_t>(chroma_width()) * chroma_height(), cr)
{}

void write_file(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<unsigned char> read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

std::vector<unsigned char> raw_ivf(int width, int height, std::uint32_t rate, std::uint32_t scale,
                                   std::uint32_t frame_count, const std::vector<RawFrame>& frames,
                                   std::uint16_t version)
{
    // frame_count goes into the header as given, independent of frames.size().
    std::vector<unsigned char> out = ivf_header(width, height, rate, scale, frame_count, version);
    for (const RawFrame& frame : frames)
        put_frame(out, frame.data.data(), frame.data.size(), frame.timestamp);
    return out;
}

void write_vp8_ivf(const std::string& path, int width, int height, int frames, const PictureMaker& make,
                   std::uint32_t rate, std::uint32_t scale, bool all_key_frames)
{
    vpx_codec_enc_cfg_t cfg;
    if (vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &cfg, 0) != VPX_CODEC_OK)
        throw std::runtime_error("vp8 encoder configuration");
    cfg.g_w = static_cast<unsigned>(width);
    cfg.g_h = static_cast<unsigned>(height);
    // A 1/30 time base with pts i and duration 1 per frame; the IVF header's rate and scale are
    // set apart from this and need not agree with it.
    cfg.g_timebase.num = 1;
    cfg.g_timebase.den = 30;
    // No lookahead, so each encode call can yield its packet at once for drain() to collect.
    cfg.g_lag_in_frames = 0;
    cfg.g_threads = 1;
    // Constant-quality mode with quantizer 0 at both ends and CQ level 0 below gives the nearly
    // lossless output.
    cfg.rc_end_usage = VPX_Q;
    cfg.rc_min_quantizer = 0;
    cfg.rc_max_quantizer = 0;
    cfg.rc_target_bitrate = 20000;
    vpx_codec_ctx_t codec;
    if (vpx_codec_enc_init(&codec, vpx_codec_vp8_cx(), &cfg, 0) != VPX_CODEC_OK)
        throw std::runtime_error("vp8 encoder");
    vpx_codec_control(&codec, VP8E_SET_CQ_LEVEL, 0);
    vpx_image_t image;
    vpx_img_alloc(&image, VPX_IMG_FMT_I420, static_cast<unsigned>(width), static_cast<unsigned>(height), 1);

    std::vector<unsigned char> out;
    int written = 0;
    // Collects every frame packet the encoder has ready and appends each as an IVF record stamped
    // with its pts, counting them for the header; other packet kinds are skipped.
    auto drain = [&] {
        vpx_codec_iter_t iter = nullptr;
        while (const vpx_codec_cx_pkt_t* packet = vpx_codec_get_cx_data(&codec, &iter)) {
            if (packet->kind == VPX_CODEC_CX_FRAME_PKT) {
                put_frame(out, packet->data.frame.buf, packet->data.frame.sz,
                          static_cast<std::uint64_t>(packet->data.frame.pts));
                ++written;
            }
        }
    };
    for (int i = 0; i < frames; ++i) {
        const Picture picture = make(i);
        copy_plane(image.planes[VPX_PLANE_Y], image.stride[VPX_PLANE_Y], picture.y, width, height);
        copy_plane(image.planes[VPX_PLANE_U], image.stride[VPX_PLANE_U], picture.u, picture.chroma_width(),
                   picture.chroma_height());
        copy_plane(image.planes[VPX_PLANE_V], image.stride[VPX_PLANE_V], picture.v, picture.chroma_width(),
                   picture.chroma_height());
        const vpx_enc_frame_flags_t flags = all_key_frames ? VPX_EFLAG_FORCE_KF : 0;
        if (vpx_codec_encode(&codec, &image, i, 1, flags, VPX_DL_GOOD_QUALITY) != VPX_CODEC_OK)
            throw std::runtime_error("vp8 encode");
        drain();
    }
    // A null image flushes the encoder, so any frames it still holds come out in the last drain.
    vpx_codec_encode(&codec, nullptr, -1, 1, 0, VPX_DL_GOOD_QUALITY);
    drain();
    vpx_img_free(&image);
    vpx_codec_destroy(&codec);

    std::vector<unsigned char> file = ivf_header(width, height, rate, scale, static_cast<std::uint32_t>(written), 0);
    file.insert(file.end(), out.begin(), out.end());
    write_file(path, file);
}

void write_theora_ogg(const std::string& path, int width, int height, int frames, const PictureMaker& make,
                      int fps_numerator, int fps_denominator, int keyframe_interval)
{
    th_info info;
    th_info_init(&info);
    // Theora codes whole 16-pixel blocks: a width of 100 rounds to 112, and 64 stays 64. The
    // picture region keeps the true size at offset 0,0.
    info.frame_width = static_cast<unsigned>((width + 15) & ~15);
    info.frame_height = static_cast<unsigned>((height + 15) & ~15);
    info.pic_width = static_cast<unsigned>(width);
    info.pic_height = static_cast<unsigned>(height);
    info.pic_x = 0;
    info.pic_y = 0;
    info.fps_numerator = static_cast<ogg_uint32_t>(fps_numerator);
    info.fps_denominator = static_cast<ogg_uint32_t>(fps_denominator);
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    info.target_bitrate = 0;
    // 63 is the top of Theora's quality scale; a target bitrate of 0 leaves quality in control.
    info.quality = 63;
    // A granule shift of 6 lets a granule position count up to 2^6 = 64 frames after a key frame,
    // the same as the default keyframe_interval.
    info.keyframe_granule_shift = 6;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    th_info_clear(&info);
    if (!encoder)
        throw std::runtime_error("theora encoder");
    int interval = keyframe_interval;
    th_encode_ctl(encoder, TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, &interval, sizeof(interval));

    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x1234);
    std::vector<unsigned char> out;
    auto append_page = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    bool first = true;
    // Hands out the header packets one by one until it returns 0. The flush after this loop puts
    // the remaining headers on pages of their own, so data packets start on a fresh page.
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        ogg_stream_packetin(&stream, &packet);
        if (first) {
            // The first header alone on the first page, which begins the stream.
            ogg_page page;
            while (ogg_stream_flush(&stream, &page))
                append_page(page);
            first = false;
        }
    }
    ogg_page page;
    while (ogg_stream_flush(&stream, &page))
        append_page(page);
    th_comment_clear(&comment);

    const int frame_width = (width + 15) & ~15;
    const int frame_height = (height + 15) & ~15;
    std::vector<unsigned char> y(static_cast<std::size_t>(frame_width) * frame_height);
    std::vector<unsigned char> u(static_cast<std::size_t>(frame_width / 2) * (frame_height / 2));
    std::vector<unsigned char> v(u.size());
    for (int i = 0; i < frames; ++i) {
        const Picture picture = make(i);
        // Pads beyond the picture by repeating its last row and column: with width 100 and frame
        // width 112, columns 100 to 111 copy column 99.
        for (int row = 0; row < frame_height; ++row)
            for (int col = 0; col < frame_width; ++col)
                y[static_cast<std::size_t>(row) * frame_width + col] =
                    picture.y[static_cast<std::size_t>(std::min(row, height - 1)) * width + std::min(col, width - 1)];
        for (int row = 0; row < frame_height / 2; ++row)
            for (int col = 0; col < frame_width / 2; ++col) {
                // The same edge repeat for chroma: a 5-wide picture has 3 chroma columns, padded
                // out to 8 in a 16-wide frame.
                const std::size_t from = static_cast<std::size_t>(std::min(row, picture.chroma_height() - 1)) *
                                             picture.chroma_width() +
                                         std::min(col, picture.chroma_width() - 1);
                u[static_cast<std::size_t>(row) * (frame_width / 2) + col] = picture.u[from];
                v[static_cast<std::size_t>(row) * (frame_width / 2) + col] = picture.v[from];
            }
        th_ycbcr_buffer buffer;
        // Each plane is given as width, height, stride and data, with the stride equal to the
        // width because the buffers are packed.
        buffer[0] = {frame_width, frame_height, frame_width, y.data()};
        buffer[1] = {frame_width / 2, frame_height / 2, frame_width / 2, u.data()};
        buffer[2] = {frame_width / 2, frame_height / 2, frame_width / 2, v.data()};
        if (th_encode_ycbcr_in(encoder, buffer) != 0)
            throw std::runtime_error("theora encode");
        // The last frame's call is marked final so the stream gets its end. pageout returns only
        // pages the stream considers full, leaving the rest to the flush after the loop.
        while (th_encode_packetout(encoder, i == frames - 1, &packet) > 0) {
            ogg_stream_packetin(&stream, &packet);
            while (ogg_stream_pageout(&stream, &page))
                append_page(page);
        }
    }
    while (ogg_stream_flush(&stream, &page))
        append_page(page);
    ogg_stream_clear(&stream);
    th_encode_free(encoder);
    write_file(path, out);
}

}  // namespace video_clips
