#include "platform/music/decoders.h"

#include <libopenmpt/libopenmpt.h>
#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace platform::music {

namespace {

// Appends 16-bit samples; false once the result would pass the length the layer keeps.
bool append_samples(Pcm* out, const void* samples, std::size_t bytes)
{
    const std::uint64_t frame_bytes = static_cast<std::uint64_t>(out->channels) * 2;
    if ((out->bytes.size() + bytes) / frame_bytes > kMaxFrames)
        return false;
    const auto* p = static_cast<const std::uint8_t*>(samples);
    out->bytes.insert(out->bytes.end(), p, p + bytes);
    return true;
}

// The Ogg reader's view of the memory image.
struct MemoryFile {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
};

std::size_t ogg_read(void* buffer, std::size_t size, std::size_t count, void* source)
{
    auto* file = static_cast<MemoryFile*>(source);
    if (size == 0)
        return 0;
    const std::size_t items = std::min(count, (file->size - file->position) / size);
    std::memcpy(buffer, file->data + file->position, items * size);
    file->position += items * size;
    return items;
}

int ogg_seek(void* source, ogg_int64_t offset, int whence)
{
    auto* file = static_cast<MemoryFile*>(source);
    const ogg_int64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? static_cast<ogg_int64_t>(file->position)
                                                  : static_cast<ogg_int64_t>(file->size);
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(file->size))
        return -1;
    file->position = static_cast<std::size_t>(target);
    return 0;
}

long ogg_tell(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->position); }

std::uint32_t le32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

bool decode_ogg(const std::uint8_t* data, std::size_t size, Pcm* out)
{
    MemoryFile file{data, size, 0};
    OggVorbis_File vorbis;
    const ov_callbacks callbacks{ogg_read, ogg_seek, nullptr, ogg_tell};
    if (ov_open_callbacks(&file, &vorbis, nullptr, 0, callbacks) < 0)
        return false;
    const vorbis_info* info = ov_info(&vorbis, -1);
    bool ok = info && (info->channels == 1 || info->channels == 2) && info->rate > 0;
    if (ok) {
        out->channels = info->channels;
        out->rate = static_cast<int>(info->rate);
        out->bytes.clear();
        char buffer[8192];
        int section = 0;
        for (;;) {
            const long got = ov_read(&vorbis, buffer, sizeof buffer, 0, 2, 1, &section);
            if (got == OV_HOLE)
                continue;  // a gap in the data: decoding goes on after it
            if (got < 0 || !append_samples(out, buffer, static_cast<std::size_t>(got))) {
                ok = false;
                break;
            }
            if (got == 0)
                break;
            const vorbis_info* now = ov_info(&vorbis, -1);
            if (!now || now->channels != out->channels || now->rate != out->rate) {
                ok = false;  // chained streams of another format are not joined
                break;
            }
        }
        ok = ok && !out->bytes.empty();
    }
    ov_clear(&vorbis);
    return ok;
}

bool decode_wav(const std::uint8_t* data, std::size_t size, Pcm* out)
{
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return false;
    int bits = 0;
    std::size_t at = 12;
    out->channels = 0;
    while (size - at >= 8) {
        const std::uint8_t* header = data + at;
        const std::uint32_t length = le32(header + 4);
        at += 8;
        if (length > size - at)
            return false;  // a chunk that claims more than the file holds
        const std::uint8_t* body = data + at;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (length < 16)
                return false;
            const std::uint16_t tag = le16(body), channels = le16(body + 2), align = le16(body + 12);
            const std::uint32_t rate = le32(body + 4);
            bits = le16(body + 14);
            if (tag != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate < 100 ||
                rate > 200000 || align != channels * bits / 8)
                return false;
            out->channels = channels;
            out->rate = static_cast<int>(rate);
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (out->channels == 0)
                return false;  // samples before their format
            const std::size_t frame = static_cast<std::size_t>(out->channels) * bits / 8;
            const std::size_t frames = length / frame;
            if (frames == 0 || frames > kMaxFrames)
                return false;
            out->bytes.resize(frames * out->channels * 2);
            if (bits == 16) {
                std::memcpy(out->bytes.data(), body, out->bytes.size());
            } else {
                for (std::size_t i = 0; i < frames * out->channels; ++i) {
                    const auto value = static_cast<std::int16_t>((body[i] - 128) * 256);
                    out->bytes[2 * i] = static_cast<std::uint8_t>(value & 0xFF);
                    out->bytes[2 * i + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
                }
            }
            return true;
        }
        at += length;
        if (length % 2 && at < size)
            ++at;  // chunks are padded to an even length
    }
    return false;
}

bool decode_mp3(const std::uint8_t* data, std::size_t size, Pcm* out)
{
    static const int initialised = mpg123_init();  // needed by older library versions only
    (void)initialised;
    std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> handle(mpg123_new(nullptr, nullptr), mpg123_delete);
    if (!handle)
        return false;
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_format_none(handle.get());
    static const long rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    for (long rate : rates)
        mpg123_format(handle.get(), rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(handle.get()) != MPG123_OK)
        return false;
    if (mpg123_feed(handle.get(), data, size) != MPG123_OK)
        return false;
    out->bytes.clear();
    out->channels = 0;
    unsigned char buffer[16384];
    for (;;) {
        std::size_t done = 0;
        const int result = mpg123_read(handle.get(), buffer, sizeof buffer, &done);
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(handle.get(), &rate, &channels, &encoding);
            if (encoding != MPG123_ENC_SIGNED_16 || (channels != 1 && channels != 2) ||
                (out->channels != 0 && (channels != out->channels || rate != out->rate)))
                return false;
            out->channels = channels;
            out->rate = static_cast<int>(rate);
            continue;
        }
        if (done > 0 && (out->channels == 0 || !append_samples(out, buffer, done)))
            return false;
        if (result == MPG123_NEED_MORE || result == MPG123_DONE)
            break;  // the whole file was fed: its end
        if (result != MPG123_OK)
            return false;
    }
    return out->channels != 0 && !out->bytes.empty();
}

bool decode_module(const std::uint8_t* data, std::size_t size, Pcm* out, std::vector<double>* order_seconds)
{
    int error = 0;
    openmpt_module* module = openmpt_module_create_from_memory2(
        data, size, openmpt_log_func_silent, nullptr, openmpt_error_func_ignore, nullptr, &error, nullptr, nullptr);
    if (!module)
        return false;
    std::unique_ptr<openmpt_module, void (*)(openmpt_module*)> owner(module, openmpt_module_destroy);
    openmpt_module_set_repeat_count(module, 0);
    out->channels = 2;
    out->rate = 44100;
    out->bytes.clear();
    std::int16_t buffer[2 * 4096];
    for (;;) {
        const std::size_t frames = openmpt_module_read_interleaved_stereo(module, out->rate, 4096, buffer);
        if (frames == 0)
            break;
        if (!append_samples(out, buffer, frames * 4))
            return false;
    }
    if (out->bytes.empty())
        return false;
    order_seconds->clear();
    const int orders = openmpt_module_get_num_orders(module);
    for (int order = 0; order < orders; ++order)
        order_seconds->push_back(openmpt_module_set_position_order_row(module, order, 0));
    return true;
}

bool decode_stream(const std::uint8_t* data, std::size_t size, Pcm* out)
{
    if (size >= 4 && std::memcmp(data, "RIFF", 4) == 0)
        return decode_wav(data, size, out);
    if (size >= 4 && std::memcmp(data, "OggS", 4) == 0)
        return decode_ogg(data, size, out);
    // MPEG audio starts with its tag or a frame's sync bits; anything else is not tried, since
    // the MPEG decoder finds frames in noise.
    const bool mpeg = size >= 3 && (std::memcmp(data, "ID3", 3) == 0 || (data[0] == 0xFF && (data[1] & 0xE0) == 0xE0));
    return mpeg && decode_mp3(data, size, out);
}

}  // namespace platform::music
