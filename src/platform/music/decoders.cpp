/*
 * Decodes audio held in memory into interleaved signed 16-bit frames behind the Decoder interface.
 * RIFF wave is parsed here, while Ogg Vorbis, MPEG audio and tracker modules go through
 * libvorbisfile, libmpg123 and libopenmpt. The stream decoders read the caller's bytes in place
 * through MemoryFile, whose callbacks give each library bounded reads and seeks, so that memory
 * must outlive the decoder. Each decoder is built and opened by a factory that returns null when
 * open fails; open_stream picks one by the first bytes, and decode_stream drains one into a Pcm
 * buffer. After open, length, read and seek all count frames.
 */
#include "platform/music/decoders.h"

#include <libopenmpt/libopenmpt.h>
#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace platform::music {

// Decoders without an order list refuse order seeks with -1.
std::int64_t Decoder::seek_order(int) { return -1; }

namespace {

// The top byte is widened before its shift so a byte of 0x80 or more cannot overflow a signed int.
std::uint32_t le32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// The libraries' view of the file image: reads and moves that stay inside it.
struct MemoryFile {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;

    std::size_t read(void* buffer, std::size_t bytes)
    {
        // seek never moves position past size, so the subtraction cannot wrap and a read at the
        // end copies nothing.
        const std::size_t count = std::min(bytes, size - position);
        std::memcpy(buffer, data + position, count);
        position += count;
        return count;
    }

    // The new position, or -1 outside the file.
    std::int64_t seek(std::int64_t offset, int whence)
    {
        // Example: size 100 and offset -10 from SEEK_END give 90; the end itself, 100, is a valid
        // target, and an unknown whence gives -1 whatever the base.
        const std::int64_t base = whence == SEEK_SET   ? 0
                                  : whence == SEEK_CUR ? static_cast<std::int64_t>(position)
                                                       : static_cast<std::int64_t>(size);
        if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END)
            return -1;
        const std::int64_t target = base + offset;
        if (target < 0 || target > static_cast<std::int64_t>(size))
            return -1;
        position = static_cast<std::size_t>(target);
        return target;
    }
};

class WavDecoder final : public Decoder {
public:
    bool open(const std::uint8_t* data, std::size_t size)
    {
        if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
            return false;
        // Chunks follow the 12-byte RIFF header as an 8-byte id and little-endian length, then the
        // body; at never passes size, since each length is checked against what remains before the
        // chunk is skipped.
        std::size_t at = 12;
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
                bits_ = le16(body + 14);
                // Only uncompressed PCM (tag 1), mono or stereo, 8 or 16 bits is accepted, and the
                // block size must match, for example 4 for stereo 16-bit.
                if (tag != 1 || (channels != 1 && channels != 2) || (bits_ != 8 && bits_ != 16) || rate < 100 ||
                    rate > 200000 || align != channels * bits_ / 8)
                    return false;
                channels_ = channels;
                rate_ = static_cast<int>(rate);
            } else if (std::memcmp(header, "data", 4) == 0) {
                if (channels_ == 0)
                    return false;  // samples before their format
                samples_ = body;
                // The first data chunk ends the walk; stereo 16-bit data of 4000 bytes gives 1000
                // frames, and a trailing partial frame is dropped.
                frames_ = length / (static_cast<std::size_t>(channels_) * bits_ / 8);
                return frames_ > 0;
            }
            at += length;
            if (length % 2 && at < size)
                ++at;  // chunks are padded to an even length
        }
        return false;
    }

    std::uint64_t length() const override { return frames_; }

    std::size_t read(std::int16_t* out, std::size_t frames) override
    {
        const std::size_t count = std::min<std::size_t>(frames, frames_ - next_);
        const std::size_t values = count * static_cast<std::size_t>(channels_);
        const std::uint8_t* from = samples_ + next_ * static_cast<std::size_t>(channels_) * (bits_ / 8);
        // 8-bit samples are unsigned around 128 and become signed 16-bit by scaling: 0 gives
        // -32768, 255 gives 32512.
        for (std::size_t i = 0; i < values; ++i)
            out[i] = bits_ == 16 ? static_cast<std::int16_t>(le16(from + 2 * i))
                                 : static_cast<std::int16_t>((from[i] - 128) * 256);
        next_ += count;
        return count;
    }

    std::int64_t seek(std::uint64_t frame) override
    {
        // Seeking to frames_ exactly, the end, is allowed and makes the next read return zero.
        if (frame > frames_)
            return -1;
        next_ = static_cast<std::size_t>(frame);
        return static_cast<std::int64_t>(frame);
    }

private:
    const std::uint8_t* samples_ = nullptr;
    int bits_ = 0;
    std::size_t frames_ = 0;
    std::size_t next_ = 0;
};

std::size_t ogg_read(void* buffer, std::size_t size, std::size_t count, void* source)
{
    if (size == 0)
        return 0;
    auto* file = static_cast<MemoryFile*>(source);
    // fread-style: only whole items of `size` bytes are read and counted, so 3 items of 4 bytes
    // with 10 bytes left reads 2.
    return file->read(buffer, std::min(count, (file->size - file->position) / size) * size) / size;
}

int ogg_seek(void* source, ogg_int64_t offset, int whence)
{
    // Vorbisfile wants 0 for a successful seek, not the new position.
    return static_cast<MemoryFile*>(source)->seek(offset, whence) < 0 ? -1 : 0;
}

long ogg_tell(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->position); }

class OggDecoder final : public Decoder {
public:
    OggDecoder(const std::uint8_t* data, std::size_t size) : file_{data, size, 0} {}
    ~OggDecoder() override
    {
        if (open_)
            ov_clear(&vorbis_);
    }

    bool open()
    {
        // No close callback: the memory belongs to file_, not the library.
        const ov_callbacks callbacks{ogg_read, ogg_seek, nullptr, ogg_tell};
        if (ov_open_callbacks(&file_, &vorbis_, nullptr, 0, callbacks) < 0)
            return false;
        open_ = true;
        // Chained streams play on only while each link has the first one's format.
        const long links = ov_streams(&vorbis_);
        for (long link = 0; link < links; ++link) {
            const vorbis_info* info = ov_info(&vorbis_, static_cast<int>(link));
            // Each link must be mono or stereo with a rate up to 200000; links after the first
            // must repeat its channels and rate, else the whole file is refused.
            if (!info || (info->channels != 1 && info->channels != 2) || info->rate <= 0 || info->rate > 200000 ||
                (link > 0 && (info->channels != channels_ || info->rate != rate_)))
                return false;
            channels_ = info->channels;
            rate_ = static_cast<int>(info->rate);
        }
        const ogg_int64_t total = ov_pcm_total(&vorbis_, -1);
        // Totals all links (-1); a negative answer for an unknown length becomes 0.
        length_ = total > 0 ? static_cast<std::uint64_t>(total) : 0;
        return links > 0;
    }

    std::uint64_t length() const override { return length_; }

    std::size_t read(std::int16_t* out, std::size_t frames) override
    {
        const std::size_t frame_bytes = static_cast<std::size_t>(channels_) * 2;
        char* to = reinterpret_cast<char*>(out);
        std::size_t done = 0;
        while (done < frames) {
            const int want = static_cast<int>(std::min<std::size_t>((frames - done) * frame_bytes, 1 << 16));
            int section = 0;
            // The arguments ask for little-endian, 2-byte, signed samples; want is capped at 64
            // KiB per call.
            const long got = ov_read(&vorbis_, to + done * frame_bytes, want, 0, 2, 1, &section);
            if (got == OV_HOLE)
                continue;  // a gap in the data: decoding goes on after it
            if (got <= 0)
                break;  // the end, or damage that ends the song
            // got counts bytes; dividing by the frame size turns it into frames.
            done += static_cast<std::size_t>(got) / frame_bytes;
        }
        return done;
    }

    std::int64_t seek(std::uint64_t frame) override
    {
        // ov_pcm_seek lands on the exact frame, so success reports the frame asked for.
        return ov_pcm_seek(&vorbis_, static_cast<ogg_int64_t>(frame)) == 0 ? static_cast<std::int64_t>(frame) : -1;
    }

private:
    MemoryFile file_;
    OggVorbis_File vorbis_{};
    bool open_ = false;
    std::uint64_t length_ = 0;
};

mpg123_ssize_t mp3_read(void* source, void* buffer, std::size_t bytes)
{
    return static_cast<mpg123_ssize_t>(static_cast<MemoryFile*>(source)->read(buffer, bytes));
}

off_t mp3_seek(void* source, off_t offset, int whence)
{
    // A failed seek passes -1 through to the library.
    return static_cast<off_t>(static_cast<MemoryFile*>(source)->seek(offset, whence));
}

class Mp3Decoder final : public Decoder {
public:
    Mp3Decoder(const std::uint8_t* data, std::size_t size) : file_{data, size, 0} {}
    ~Mp3Decoder() override { close(); }

    bool open()
    {
        // The static initialiser runs once per process, the first time any MP3 opens.
        static const int initialised = mpg123_init();  // needed by older library versions only
        (void)initialised;
        // Closing and rewinding first lets seek(0) call open again on the same data.
        close();
        file_.position = 0;
        handle_ = mpg123_new(nullptr, nullptr);
        if (!handle_)
            return false;
        mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
        // Clearing every format and then allowing only signed 16-bit at these rates, mono or
        // stereo, limits the output to that encoding, which getformat below then checks.
        mpg123_format_none(handle_);
        static const long rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
        for (long rate : rates)
            mpg123_format(handle_, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        if (mpg123_replace_reader_handle(handle_, mp3_read, mp3_seek, nullptr) != MPG123_OK ||
            mpg123_open_handle(handle_, &file_) != MPG123_OK)
            return false;
        // One pass over the frames' headers: the exact length, and seeks that land on their frame.
        if (mpg123_scan(handle_) != MPG123_OK)
            return false;
        long rate = 0;
        int encoding = 0;
        if (mpg123_getformat(handle_, &rate, &channels_, &encoding) != MPG123_OK || encoding != MPG123_ENC_SIGNED_16 ||
            (channels_ != 1 && channels_ != 2))
            return false;
        rate_ = static_cast<int>(rate);
        // Exact after the scan above; 0 when the library reports none.
        const off_t total = mpg123_length(handle_);
        length_ = total > 0 ? static_cast<std::uint64_t>(total) : 0;
        return true;
    }

    std::uint64_t length() const override { return length_; }

    std::size_t read(std::int16_t* out, std::size_t frames) override
    {
        const std::size_t frame_bytes = static_cast<std::size_t>(channels_) * 2;
        auto* to = reinterpret_cast<unsigned char*>(out);
        std::size_t bytes = 0;
        // mpg123_read may return less than asked, so the loop reads again until the buffer is
        // full, the data ends or a call fails.
        while (handle_ && bytes < frames * frame_bytes) {
            std::size_t done = 0;
            const int result = mpg123_read(handle_, to + bytes, frames * frame_bytes - bytes, &done);
            bytes += done;
            // A format change that keeps channels, rate and encoding is read through; the bytes
            // decoded before it are already counted.
            if (result == MPG123_NEW_FORMAT) {
                long rate = 0;
                int channels = 0, encoding = 0;
                mpg123_getformat(handle_, &rate, &channels, &encoding);
                if (channels != channels_ || rate != rate_ || encoding != MPG123_ENC_SIGNED_16)
                    break;  // frames of another format end the song
                continue;
            }
            if (result != MPG123_OK || done == 0)
                break;
        }
        // Whole frames only; the bytes of a trailing partial frame are left out of the count.
        return bytes / frame_bytes;
    }

    std::int64_t seek(std::uint64_t frame) override
    {
        // The decoder's filters keep what came before a seek: only a new one starts as the first.
        if (frame == 0)
            return open() ? 0 : -1;
        // mpg123_seek gives the frame reached, or a negative error.
        const off_t reached = handle_ ? mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) : -1;
        return reached < 0 ? -1 : static_cast<std::int64_t>(reached);
    }

private:
    void close()
    {
        if (handle_) {
            mpg123_close(handle_);
            mpg123_delete(handle_);
            handle_ = nullptr;
        }
    }

    MemoryFile file_;
    mpg123_handle* handle_ = nullptr;
    std::uint64_t length_ = 0;
};

class ModuleDecoder final : public Decoder {
public:
    // Modules always render at this rate in stereo, whatever the channel asks.
    static constexpr int kRate = 44100;

    ~ModuleDecoder() override
    {
        if (module_)
            openmpt_module_destroy(module_);
    }

    bool open(const std::uint8_t* data, std::size_t size)
    {
        // No dither: the same song position always gives the same samples, a loop's second pass
        // as its first.
        const openmpt_module_initial_ctl ctls[] = {{"dither", "0"}, {"seek.sync_samples", "1"}, {nullptr, nullptr}};
        int error = 0;
        module_ = openmpt_module_create_from_memory2(data, size, openmpt_log_func_silent, nullptr,
                                                     openmpt_error_func_ignore, nullptr, &error, nullptr, ctls);
        if (!module_)
            return false;
        // A repeat count of 0 plays the song once, so read returns 0 at its end instead of
        // wrapping.
        openmpt_module_set_repeat_count(module_, 0);
        channels_ = 2;
        rate_ = kRate;
        const double seconds = openmpt_module_get_duration_seconds(module_);
        // 120.5 seconds gives 5314050 frames; a zero, negative or absurd duration leaves the
        // length 0.
        length_ = seconds > 0 && seconds < 1e7 ? static_cast<std::uint64_t>(seconds * kRate) : 0;
        return true;
    }

    std::uint64_t length() const override { return length_; }

    std::size_t read(std::int16_t* out, std::size_t frames) override
    {
        std::size_t done = 0;
        while (done < frames) {
            // A call may return fewer frames than asked; out advances two values per stereo frame.
            const std::size_t got = openmpt_module_read_interleaved_stereo(module_, kRate, frames - done,
                                                                           out + 2 * done);
            if (got == 0)
                break;
            done += got;
        }
        return done;
    }

    std::int64_t seek(std::uint64_t frame) override
    {
        // A module starts again at a row: the one playing at that time.
        const double seconds = openmpt_module_set_position_seconds(module_, static_cast<double>(frame) / kRate);
        // Example: asking for frame 44100 when the row starts at 0.98 s gives 43218, never more
        // than the frame asked nor less than 0.
        const double reached = std::floor(seconds * kRate);
        return std::clamp<std::int64_t>(static_cast<std::int64_t>(reached), 0, static_cast<std::int64_t>(frame));
    }

    std::int64_t seek_order(int order) override
    {
        if (order < 0 || order >= openmpt_module_get_num_orders(module_))
            return -1;
        // The result is the frame where row 0 of that order starts: 2.5 s gives 110250.
        return static_cast<std::int64_t>(openmpt_module_set_position_order_row(module_, order, 0) * kRate);
    }

private:
    openmpt_module* module_ = nullptr;
    std::uint64_t length_ = 0;
};

}  // namespace

std::unique_ptr<Decoder> open_wav(const std::uint8_t* data, std::size_t size)
{
    auto decoder = std::make_unique<WavDecoder>();
    // A failed open frees the decoder and returns null.
    return decoder->open(data, size) ? std::move(decoder) : nullptr;
}

std::unique_ptr<Decoder> open_ogg(const std::uint8_t* data, std::size_t size)
{
    auto decoder = std::make_unique<OggDecoder>(data, size);
    return decoder->open() ? std::move(decoder) : nullptr;
}

std::unique_ptr<Decoder> open_mp3(const std::uint8_t* data, std::size_t size)
{
    auto decoder = std::make_unique<Mp3Decoder>(data, size);
    return decoder->open() ? std::move(decoder) : nullptr;
}

std::unique_ptr<Decoder> open_module(const std::uint8_t* data, std::size_t size)
{
    auto decoder = std::make_unique<ModuleDecoder>();
    return decoder->open(data, size) ? std::move(decoder) : nullptr;
}

std::unique_ptr<Decoder> open_stream(const std::uint8_t* data, std::size_t size)
{
    // Data starting with RIFF or OggS goes only to that decoder, so a broken one of those is
    // refused, not tried as MPEG.
    if (size >= 4 && std::memcmp(data, "RIFF", 4) == 0)
        return open_wav(data, size);
    if (size >= 4 && std::memcmp(data, "OggS", 4) == 0)
        return open_ogg(data, size);
    // MPEG audio starts with its tag or a frame's sync bits; anything else is not tried, since
    // the MPEG decoder finds frames in noise.
    const bool mpeg = size >= 3 && (std::memcmp(data, "ID3", 3) == 0 || (data[0] == 0xFF && (data[1] & 0xE0) == 0xE0));
    return mpeg ? open_mp3(data, size) : nullptr;
}

bool decode_stream(const std::uint8_t* data, std::size_t size, Pcm* out)
{
    const std::unique_ptr<Decoder> decoder = open_stream(data, size);
    if (!decoder)
        return false;
    out->channels = decoder->channels();
    out->rate = decoder->rate();
    out->bytes.clear();
    const std::size_t frame_bytes = static_cast<std::size_t>(out->channels) * 2;
    // The chunk holds kWindowFrames stereo frames, which is also room enough for mono.
    std::vector<std::int16_t> chunk(dsound::FrameStream::kWindowFrames * 2);
    for (;;) {
        const std::size_t got = decoder->read(chunk.data(), dsound::FrameStream::kWindowFrames);
        if (got == 0)
            break;
        // Stops with false before the total would pass kMaxFrames; out keeps what was decoded, and
        // its format fields are already set.
        if (out->bytes.size() / frame_bytes + got > kMaxFrames)
            return false;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(chunk.data());
        out->bytes.insert(out->bytes.end(), bytes, bytes + got * frame_bytes);
    }
    // A stream that decodes no frames counts as failure.
    return !out->bytes.empty();
}

}  // namespace platform::music
