/*
 * Byte builders for audio test files. put16, put32 and put32be write integers of fixed width and
 * byte order, chunk and riff wrap bodies in RIFF framing, and fmt_body and samples16 fill a wave's
 * format and data chunks, which wav then composes. au writes a big-endian Sun header in front of
 * raw data, and ogg drives libvorbis and libogg to encode mono floats page by page.
 */
#pragma once
// Sound file fixtures made in the test: RIFF/WAVE files chunk by chunk, Sun audio files and Ogg
// Vorbis files encoded from samples.
#include <vorbis/vorbisenc.h>

#include <cstdint>
#include <string>
#include <vector>

namespace sound_test {

// Little-endian, low byte first, so 0x1234 is written as 0x34 and then 0x12.
inline void put16(std::string& out, std::uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
inline void put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// Big-endian, high byte first, so 24 is written as 00 00 00 18.
inline void put32be(std::string& out, std::uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The size field counts only the body, not the four-byte id or the field itself, and no pad byte
// follows an odd-sized body.
inline std::string chunk(const std::string& id, const std::string& body)
{
    std::string out = id;
    put32(out, static_cast<std::uint32_t>(body.size()));
    return out + body;
}

inline std::string fmt_body(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    std::string out;
    // align is the number of bytes per frame; two channels of 16 bits give 4, and the byte rate
    // then becomes 44100 × 4 = 176400.
    const std::uint16_t align = static_cast<std::uint16_t>(std::uint32_t{channels} * bits / 8);
    put16(out, tag);
    put16(out, channels);
    put32(out, rate);
    put32(out, rate * align);
    put16(out, align);
    put16(out, bits);
    return out;
}

inline std::string samples16(const std::vector<std::int16_t>& samples)
{
    std::string out;
    for (std::int16_t s : samples)
        put16(out, static_cast<std::uint16_t>(s));
    return out;
}

inline std::string riff(const std::string& chunks)
{
    std::string out = "RIFF";
    // The RIFF size counts the four bytes of "WAVE" plus the chunks, which equals the total length
    // minus 8.
    put32(out, static_cast<std::uint32_t>(chunks.size() + 4));
    return out + "WAVE" + chunks;
}

inline std::string wav(const std::vector<std::int16_t>& samples, std::uint16_t channels = 1, std::uint32_t rate = 44100)
{
    // Format tag 1 is PCM; the samples must already be interleaved when channels is above 1.
    return riff(chunk("fmt ", fmt_body(1, channels, rate, 16)) + chunk("data", samples16(samples)));
}

inline std::string au(std::uint32_t encoding, const std::string& data, std::uint32_t rate = 8000,
                      std::uint32_t channels = 1)
{
    std::string out = ".snd";
    // The header offset 24 is exactly the six 32-bit words written here, so the data starts right
    // after them.
    put32be(out, 24);
    put32be(out, static_cast<std::uint32_t>(data.size()));
    put32be(out, encoding);
    put32be(out, rate);
    put32be(out, channels);
    return out + data;
}

// An Ogg Vorbis file of the mono samples (-1..1); with `page_per_packet` every audio packet ends
// its page, so even a short sound spans several pages.
inline std::string ogg(const std::vector<float>& samples, int rate, bool page_per_packet = false)
{
    vorbis_info info;
    vorbis_info_init(&info);
    // Mono variable-bitrate encoding at quality 0.5.
    vorbis_encode_init_vbr(&info, 1, rate, 0.5f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    std::string out;
    ogg_page page;
    const auto append = [&out](const ogg_page& p) {
        out.append(reinterpret_cast<const char*>(p.header), static_cast<std::size_t>(p.header_len));
        out.append(reinterpret_cast<const char*>(p.body), static_cast<std::size_t>(p.body_len));
    };
    ogg_packet header, header_comment, header_code;
    vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &header_comment);
    ogg_stream_packetin(&stream, &header_code);
    // Flushing here ends the header pages, so the first audio packet starts on a fresh page.
    while (ogg_stream_flush(&stream, &page))
        append(page);

    float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(samples.size()));
    for (std::size_t i = 0; i < samples.size(); ++i)
        buffer[0][i] = samples[i];
    // A second call with zero frames marks the end of input, so blockout drains the remaining
    // blocks and the last packet ends the stream.
    vorbis_analysis_wrote(&dsp, static_cast<int>(samples.size()));
    vorbis_analysis_wrote(&dsp, 0);
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
            ogg_stream_packetin(&stream, &packet);
            // pageout emits a page only once enough data has built up, while flush closes one
            // after each packet when page_per_packet is set.
            while (page_per_packet ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page))
                append(page);
        }
    }
    // Emits whatever is still buffered, including the final page.
    while (ogg_stream_flush(&stream, &page))
        append(page);

    // Frees the state in the reverse order of its initialisation.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace sound_test
