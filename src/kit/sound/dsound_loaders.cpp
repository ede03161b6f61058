// The sound file loaders of the sound manager and its wave cache. Every file is untrusted: sizes
// read from a file are checked against the bytes it holds before anything is made or read.
#include "kit/pak/pak_file.h"
#include "kit/sound/detail/wave_file_bytes.h"
#include "kit/sound/dsound_manager.h"
#include "kit/sound/fmod_instance.h"
#include "kit/util/kit_critical_section.h"
#include "platform/files.h"
#include "platform/saved_files.h"
#include "velto/log/log.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace Kit {

namespace {

// Lets PakHandle close its file through pak_fclose when it leaves scope, so every early return in
// the loaders below closes the file it opened.
struct PakCloser {
    void operator()(PakFile* file) const { pak_fclose(file); }
};
typedef std::unique_ptr<PakFile, PakCloser> PakHandle;

// The byte size of an open file, or -1.
std::int64_t FileLength(PakFile* file)
{
    // The position is put back after the end is measured, so the length can be asked for at any
    // point; the loaders ask right after opening, before reading the header.
    const int here = pak_ftell(file);
    if (pak_fseek(file, 0, SEEK_END) != 0)
        return -1;
    const std::int64_t length = pak_ftell(file);
    pak_fseek(file, here, SEEK_SET);
    return length;
}

// True only when every requested byte arrived; a request for zero bytes succeeds without calling
// pak_fread.
bool ReadExact(PakFile* file, void* target, std::uint32_t bytes)
{
    return bytes == 0 || pak_fread(target, 1, static_cast<int>(bytes), file) == static_cast<int>(bytes);
}

// Builds the value from bytes taken least significant first, whatever the host's byte order: bytes
// 0x34 0x12 give 0x1234 for a uint16_t. A short read leaves `value` unchanged.
template <class T>
bool ReadLE(PakFile* file, T& value)
{
    std::uint8_t bytes[sizeof(T)];
    if (!ReadExact(file, bytes, sizeof bytes))
        return false;
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    value = static_cast<T>(v);
    return true;
}

// The big-endian form used by the .au header: bytes 00 00 00 18 give 24.
bool ReadBE32(PakFile* file, std::uint32_t& value)
{
    std::uint8_t b[4];
    if (!ReadExact(file, b, 4))
        return false;
    value = (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
    return true;
}

// Tags are four raw bytes with no terminator, so a tag such as "fmt " must be given with its
// trailing space.
bool ReadTag(PakFile* file, char (&tag)[4]) { return ReadExact(file, tag, 4); }
bool IsTag(const char (&tag)[4], const char* expected) { return std::memcmp(tag, expected, 4) == 0; }

// The disk path of a name that may use "\" separators.
std::string DiskPath(const std::string& path) { return platform::resolve_path(path.c_str()); }

// A cache file that is there but no RIFF file, or shorter than its RIFF size (cut, or zero-filled
// by a crash), is kept aside rather than written over; one that is merely stale is replaced.
// Anything at the name that is no regular file is left alone (and never written over).
void SetAsideDamagedCache(const std::string& path)
{
    const std::string disk = DiskPath(path);
    const platform::FileHandle file = platform::open_for_reading(disk.c_str());
    if (file == platform::invalid_file)
        return;
    const std::int64_t size = platform::file_size(file);
    char head[8] = {};
    std::uint32_t got = 0;
    // A file shorter than eight bytes fails this read and so counts as damaged.
    const bool read = platform::read_file(file, head, sizeof head, &got) && got == sizeof head;
    platform::close_file(file);
    // The cache's own chunks follow the samples the RIFF size counts: the file is at least as long.
    const bool whole = read && std::memcmp(head, "RIFF", 4) == 0 &&
                       8 + (std::uint64_t(std::uint8_t(head[4])) | std::uint64_t(std::uint8_t(head[5])) << 8 |
                            std::uint64_t(std::uint8_t(head[6])) << 16 | std::uint64_t(std::uint8_t(head[7])) << 24) <=
                           static_cast<std::uint64_t>(std::max<std::int64_t>(size, 0));
    // For example, a header of "RIFF" with size 1000 needs at least 1008 bytes of file, so a
    // 900-byte file at that name is set aside. A stale but whole file stays where it is, for
    // WriteWavCache to replace. A negative size from file_size counts as zero.
    if (!whole)
        platform::set_aside_damaged_file(disk);
}

// Every folder along the path, made when missing; failures are left to the write that follows.
void CreateFoldersAlong(const std::string& path)
{
    // The error_code overload keeps create_directories from throwing.
    const std::filesystem::path disk(DiskPath(path));
    std::error_code error;
    if (disk.has_parent_path())
        std::filesystem::create_directories(disk.parent_path(), error);
}

// One mu-law byte as a 16-bit sample: the magnitude table x 4, negative below 0x80. 0x80 and 0x00
// continue the table to its loudest step.
std::int16_t MuLawSample(std::uint8_t b)
{
    // Setting the top bit maps each byte and its partner without the top bit onto one magnitude,
    // and the top bit then picks the sign. For example, 0xF0 gives 30 x 4 = 120 and 0x70 gives
    // -120, while 0xFF and 0x7F both give 0.
    const int m = b | 0x80;
    int magnitude;
    if (m >= 0xF0)
        magnitude = 30 - 2 * (m - 0xF0);
    else if (m >= 0xE0)
        magnitude = 92 - 4 * (m - 0xE0);
    else if (m >= 0xD0)
        magnitude = 216 - 8 * (m - 0xD0);
    else if (m >= 0xC0)
        magnitude = 464 - 16 * (m - 0xC0);
    else if (m >= 0xB0)
        magnitude = 960 - 32 * (m - 0xB0);
    else if (m >= 0xA0)
        magnitude = 1952 - 64 * (m - 0xA0);
    else if (m >= 0x90)
        magnitude = 3936 - 128 * (m - 0x90);
    else
        magnitude = 7648 - 256 * (m - 0x81);  // 0x80: 7904
    // Scaling by 4 keeps the loudest step inside int16: 7904 x 4 = 31616.
    const int sample = magnitude * 4;
    return static_cast<std::int16_t>(b < 0x80 ? -sample : sample);
}

// The read callback for libvorbisfile, with fread's contract of returning whole items. The request
// is capped at 0x7FFFFFFF bytes because pak_fread counts in int, and a failed or empty read
// returns 0.
size_t OggRead(void* target, size_t size, size_t count, void* source)
{
    if (size == 0 || count == 0)
        return 0;
    const size_t bytes = std::min<size_t>(size * count, 0x7FFFFFFF);
    const int read = pak_fread(target, 1, static_cast<int>(bytes), static_cast<PakFile*>(source));
    return read > 0 ? static_cast<size_t>(read) / size : 0;
}

// A null source is reported as a failed seek (-1).
int OggSeek(void* source, ogg_int64_t offset, int origin)
{
    if (!source)
        return -1;
    return pak_fseek(static_cast<PakFile*>(source), static_cast<int>(offset), origin);
}

// ov_clear calls this, so after a successful ov_open_callbacks the Vorbis state owns the PakFile.
int OggClose(void* source) { return pak_fclose(static_cast<PakFile*>(source)); }

long OggTell(void* source) { return pak_ftell(static_cast<PakFile*>(source)); }

// Buffers beyond this are refused before anything is allocated (DirectSound's own bound).
const std::uint64_t kMaxBufferBytes = 0x0FFFFFFF;
// No Vorbis packet decodes to more than half of its largest block (8192 samples), and an Ogg page
// carries at most 255 packets in 282 bytes of its own: a stream cannot hold more sample frames
// than this many per byte of its file, whatever length its last page claims.
const std::uint64_t kMaxVorbisFramesPerByte = 4096;

// The PCM formats the mixer plays (1 or 2 channels of 8 or 16 bits at 100 to 100000 Hz); any
// other is refused, with a log line, before a size is reckoned from it.
bool PlayableFormat(const std::string& path, std::uint32_t channels, std::uint32_t rate, std::uint32_t bits)
{
    // Runs before any size is computed from these values, so a zero or huge channel count never
    // reaches the buffer arithmetic.
    if ((channels == 1 || channels == 2) && (bits == 8 || bits == 16) && rate >= DSBFREQUENCY_MIN &&
        rate <= DSBFREQUENCY_MAX)
        return true;
    velto::log_line(velto::warning_log, "sound ")
        << path << ": " << channels << " channels of " << bits << " bits at " << rate
        << " Hz is not a playable format (1 or 2 channels of 8 or 16 bits, 100 to 100000 Hz)" << std::endl;
    return false;
}

void LogTooLong(const std::string& path, std::uint64_t bytes, const char* bound)
{
    velto::log_line(velto::warning_log, "sound ")
        << path << ": " << bytes << " bytes of samples exceed " << bound << std::endl;
}

}  // namespace

// Tries the sources in a fixed order: the wave cache, a plain .wav, then .mp3 (only with FMOD),
// .ogg and .au. A sound from the last three is written to the cache, so the next load takes the
// first path. Any sound already in the slot is released first, even when the new load then fails.
// SoundLock is held for the whole load.
bool DSoundManager::LoadSound(SoundId id, const std::string& name)
{
    if (id < 0 || id >= MAX_SOUNDS)
        return false;
    AutoCrit lock(SoundLock());
    ReleaseSound(id);
    // Without a DirectSound object the call succeeds without storing a buffer or a name.
    if (!mDirectSound)
        return true;
    mSourceFileNames[id] = name;

    std::string cache_path;
    // Only a name longer than two characters with no leading slash or backslash and no drive colon
    // gets a cache path. For example, "sfx\boom" maps to mCacheFolder + "\sfx\boom.wav". Otherwise
    // cache_path stays empty and WriteWavCache returns at once.
    if (name.size() > 2 && name[0] != '\\' && name[0] != '/' && name[1] != ':') {
        cache_path = mCacheFolder + "\\" + name + ".wav";
        // Only a regular file is read from the cache: a device behind a link there could make the
        // read wait for ever.
        if (platform::is_regular_file(DiskPath(cache_path).c_str()) && LoadWavFile(id, cache_path))
            return true;
        // Reached when the cache file is missing, not a regular file, damaged or stale. Only a
        // damaged one is set aside, and the folders are made so that the write below can land.
        SetAsideDamagedCache(cache_path);
        CreateFoldersAlong(cache_path);
    }
    // A plain .wav is loaded as it stands and is never copied to the cache.
    if (LoadWavFile(id, name + ".wav"))
        return true;

    std::string source;
    if (mFMod && LoadMp3File(id, name + ".mp3"))
        source = name + ".mp3";
    else if (LoadOggFile(id, name + ".ogg"))
        source = name + ".ogg";
    else if (LoadAuFile(id, name + ".au"))
        source = name + ".au";
    else {
        // A name without a sound would pass for a loaded one in LoadSoundAuto.
        mSourceFileNames[id].clear();
        return false;
    }
    // The write's result is ignored: a decoded sound counts as loaded even when its cache cannot
    // be written.
    WriteWavCache(id, cache_path, source);
    return true;
}

// Walks a RIFF WAVE file, from the cache or a plain one, chunk by chunk until the data chunk, and
// skips chunks it doesn't know. Any read, size or format failure returns false and leaves no
// buffer in the slot.
bool DSoundManager::LoadWavFile(SoundId id, const std::string& path)
{
    PakHandle file(pak_fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    const std::int64_t length = FileLength(file.get());
    char tag[4];
    std::uint32_t riff_size = 0;
    if (!ReadTag(file.get(), tag) || !IsTag(tag, "RIFF") || !ReadLE(file.get(), riff_size) ||
        !ReadTag(file.get(), tag) || !IsTag(tag, "WAVE"))
        return false;

    // These are used if the data chunk comes before any fmt chunk, and they pass PlayableFormat.
    std::uint32_t channels = 1, rate = 22050, bits = 16;
    // A zero mask leaves the bytes unchanged, so only a file with an xor chunk is unmasked.
    std::uint8_t mask = 0;
    for (;;) {
        std::uint32_t chunk = 0;
        if (!ReadTag(file.get(), tag) || !ReadLE(file.get(), chunk))
            return false;
        const std::int64_t start = pak_ftell(file.get());
        // For example, in a 1000-byte file with start at 44, a chunk may claim at most 956 bytes.
        // This bound also limits the data chunk's buffer size before anything is allocated.
        if (start < 0 || static_cast<std::int64_t>(chunk) > length - start)
            return false;  // a chunk that claims more than the file holds
        if (IsTag(tag, "fmt ")) {
            std::uint16_t format_tag = 0, channel_count = 0, align = 0, bit_count = 0;
            std::uint32_t sample_rate = 0, average = 0;
            // Only the first 16 bytes of fmt are read; any extension is passed over by the seek at
            // the end of the loop. Only uncompressed PCM is accepted.
            if (chunk < 16 || !ReadLE(file.get(), format_tag) || !ReadLE(file.get(), channel_count) ||
                !ReadLE(file.get(), sample_rate) || !ReadLE(file.get(), average) || !ReadLE(file.get(), align) ||
                !ReadLE(file.get(), bit_count))
                return false;
            if (format_tag != WAVE_FORMAT_PCM)
                return false;
            channels = channel_count;
            rate = sample_rate;
            bits = bit_count;
        } else if (IsTag(tag, "dep ")) {
            // The dep chunk as WriteWavCache writes it: a 16-bit name length, the name, then the
            // source's write time as two 32-bit halves, which is where the 2 + 8 = 10 extra bytes
            // come from.
            std::uint16_t n = 0;
            if (!ReadLE(file.get(), n))
                return false;
            n = std::min<std::uint16_t>(n, 255);
            if (std::uint32_t(n) + 10 > chunk)
                return false;
            std::string source(n, '\0');
            FILETIME stored{};
            if (!ReadExact(file.get(), source.data(), n) || !ReadLE(file.get(), stored.dwLowDateTime) ||
                !ReadLE(file.get(), stored.dwHighDateTime))
                return false;
            FILETIME now{};
            GetSourceFileTime(source, now);
            // A write time that differs from the stored one means the source changed after the
            // cache was made, so the cache is refused and the source is decoded again. A source
            // that is missing at both ends reads as zero both times and matches.
            if (now.dwLowDateTime != stored.dwLowDateTime || now.dwHighDateTime != stored.dwHighDateTime)
                return false;
        } else if (IsTag(tag, "xor ")) {
            // The mask takes effect only if this chunk comes before data, as it does in the cache
            // layout.
            if (chunk < 1 || !ReadLE(file.get(), mask))
                return false;
        } else if (IsTag(tag, "data")) {
            if (!PlayableFormat(path, channels, rate, bits))
                return false;
            void* data = nullptr;
            DWORD locked = 0;
            // CreateLockedBuffer leaves the new buffer stored in the slot and locked, so every
            // path below must unlock it and drop it on failure.
            if (!CreateLockedBuffer(id, static_cast<int>(channels), static_cast<int>(rate), static_cast<int>(bits),
                                    chunk, &data, &locked))
                return false;
            const bool read = ReadExact(file.get(), data, locked);
            // No more reads follow, so the file is closed before the masking and the unlock.
            file.reset();
            auto* bytes = static_cast<std::uint8_t*>(data);
            for (DWORD i = 0; i < locked; ++i)
                bytes[i] ^= mask;
            const bool unlocked = SUCCEEDED(mSourceSounds[id]->Unlock(data, locked, nullptr, 0));
            if (read && unlocked)
                return true;
            // A failed read or unlock drops the partly filled buffer, so the slot reads as empty.
            DiscardBuffer(id);
            return false;
        }
        // start + chunk was checked against the length above. Seeking there also passes over the
        // unread tails of the fmt, dep and xor chunks.
        if (pak_fseek(file.get(), static_cast<int>(start + chunk), SEEK_SET) != 0)
            return false;
    }
}

// Decodes through FMOD's sample loader and copies the PCM into a new buffer. After a successful
// load the FMOD sample is freed on every path.
bool DSoundManager::LoadMp3File(SoundId id, const std::string& path)
{
    if (!mFMod || !mFModInstance)
        return false;
    const FMOD_INSTANCE& fmod = *mFModInstance;
    FSOUND_SAMPLE* sample = fmod.FSOUND_Sample_Load(FSOUND_FREE, path.c_str(), 0, 0);
    if (!sample)
        return false;
    const unsigned int mode = fmod.FSOUND_Sample_GetMode(sample);
    int frequency = 0;
    fmod.FSOUND_Sample_GetDefaults(sample, &frequency, nullptr, nullptr, nullptr);
    // The mode flags pick the layout: mono or else stereo, 8 bits or else 16.
    const int channels = (mode & FSOUND_MONO) ? 1 : 2;
    const int bits = (mode & FSOUND_8BITS) ? 8 : 16;
    // Sample frames times bytes per frame: 44100 frames of 16-bit stereo give 44100 x 2 x 2 =
    // 176400 bytes. The product is taken in 64 bits, so the kMaxBufferBytes check sees the true
    // size.
    const std::uint64_t size = std::uint64_t(fmod.FSOUND_Sample_GetLength(sample)) * channels * bits / 8;
    void* data = nullptr;
    DWORD locked = 0;
    if (size == 0 || size > kMaxBufferBytes || frequency <= 0 ||
        !CreateLockedBuffer(id, channels, frequency, bits, static_cast<std::uint32_t>(size), &data, &locked)) {
        fmod.FSOUND_Sample_Free(sample);
        return false;
    }
    void* first = nullptr;
    void* second = nullptr;
    unsigned int first_length = 0, second_length = 0;
    // Only the first locked region is copied, and at most `locked` bytes of it. When FMOD's lock
    // fails, nothing is copied before the unlock.
    if (fmod.FSOUND_Sample_Lock(sample, 0, static_cast<int>(size), &first, &second, &first_length, &second_length)) {
        std::memcpy(data, first, std::min<std::size_t>(first_length, locked));
        fmod.FSOUND_Sample_Unlock(sample, first, second, first_length, second_length);
    }
    const bool unlocked = SUCCEEDED(mSourceSounds[id]->Unlock(data, locked, nullptr, 0));
    fmod.FSOUND_Sample_Free(sample);
    if (unlocked)
        return true;
    DiscardBuffer(id);
    return false;
}

bool DSoundManager::LoadOggFile(SoundId id, const std::string& path)
{
    PakFile* file = pak_fopen(path.c_str(), "rb");
    if (!file)
        return false;
    const std::int64_t file_bytes = FileLength(file);
    OggVorbis_File vorbis;
    const ov_callbacks callbacks{OggRead, OggSeek, OggClose, OggTell};
    // When opening fails the file is closed here. After success, ov_clear closes it through
    // OggClose, so no later path calls pak_fclose.
    if (ov_open_callbacks(file, &vorbis, nullptr, 0, callbacks) < 0) {
        pak_fclose(file);
        return false;
    }
    const vorbis_info* info = ov_info(&vorbis, -1);
    // A negative error code or an empty stream both fail the check below.
    const ogg_int64_t frames = ov_pcm_total(&vorbis, -1);
    if (!info || frames <= 0 || file_bytes <= 0 || info->channels <= 0 || info->rate <= 0 ||
        !PlayableFormat(path, static_cast<std::uint32_t>(info->channels),
                        static_cast<std::uint32_t>(std::min<long>(info->rate, 0xFFFFFFFF)), 16)) {
        ov_clear(&vorbis);
        return false;
    }
    const std::uint64_t size = static_cast<std::uint64_t>(frames) * static_cast<std::uint64_t>(info->channels) * 2;
    // A bound taken from the file's own bytes, checked before allocating: a 1000-byte file can
    // hold at most 1000 x 4096 frames of 2 channels x 2 bytes, which is 16384000 bytes, whatever
    // ov_pcm_total claims.
    const std::uint64_t holdable = static_cast<std::uint64_t>(file_bytes) * kMaxVorbisFramesPerByte * 2 * 2;
    if (size > kMaxBufferBytes || size > holdable) {
        LogTooLong(path, size, size > kMaxBufferBytes ? "the largest sound buffer" : "what the file's bytes can hold");
        ov_clear(&vorbis);
        return false;
    }
    void* data = nullptr;
    DWORD locked = 0;
    if (!CreateLockedBuffer(id, info->channels, static_cast<int>(info->rate), 16, static_cast<std::uint32_t>(size),
                            &data, &locked)) {
        ov_clear(&vorbis);
        return false;
    }
    auto* place = static_cast<char*>(data);
    DWORD remaining = locked;
    int section = 0;
    while (remaining > 0) {
        // The arguments ask for little-endian, 2-byte, signed samples. ov_read may return fewer
        // bytes than asked, so the loop continues; it stops at end of stream (0) or on an error
        // (negative).
        const long n = ov_read(&vorbis, place, static_cast<int>(std::min<DWORD>(remaining, 0x7FFFFFFF)), 0, 2, 1,
                               &section);
        if (n <= 0)
            break;
        place += n;
        remaining -= static_cast<DWORD>(n);
    }
    const bool unlocked = SUCCEEDED(mSourceSounds[id]->Unlock(data, locked, nullptr, 0));
    ov_clear(&vorbis);
    // The stream must fill the whole buffer. One that ends early or fails drops the buffer, after
    // the unlock and ov_clear that every path needs.
    if (remaining == 0 && unlocked)
        return true;
    DiscardBuffer(id);
    return false;
}

// Reads a Sun .au file: a 24-byte big-endian header of magic, data offset, data size, encoding,
// rate and channels, with the samples at the offset. Encoding 1 (8-bit mu-law) is widened to 16
// bits; encoding 2 (8-bit linear) is copied byte for byte.
bool DSoundManager::LoadAuFile(SoundId id, const std::string& path)
{
    PakHandle file(pak_fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    const std::int64_t length = FileLength(file.get());
    char tag[4];
    std::uint32_t offset = 0, size = 0, encoding = 0, rate = 0, channels = 0;
    if (!ReadTag(file.get(), tag) || !IsTag(tag, ".snd") || !ReadBE32(file.get(), offset) ||
        !ReadBE32(file.get(), size) || !ReadBE32(file.get(), encoding) || !ReadBE32(file.get(), rate) ||
        !ReadBE32(file.get(), channels))
        return false;
    if (encoding != 1 && encoding != 2)
        return false;
    // The data must start after the fixed 24-byte header and inside the file.
    if (offset < 24 || static_cast<std::int64_t>(offset) > length)
        return false;
    const std::int64_t available = length - offset;
    if (size == 0xFFFFFFFF)  // the format's "size unknown": the rest of the file
        size = static_cast<std::uint32_t>(std::min<std::int64_t>(available, 0xFFFFFFFE));
    if (static_cast<std::int64_t>(size) > available || size == 0)
        return false;
    const int bits = encoding == 1 ? 16 : 8;
    // Mu-law doubles the data, so 1000 input bytes give 2000 output bytes, while 8-bit linear
    // stays at 1000. The product is taken in 64 bits so that it cannot wrap.
    const std::uint64_t output = std::uint64_t(bits) * size / 8;
    if (!PlayableFormat(path, channels, rate, static_cast<std::uint32_t>(bits)))
        return false;
    if (output > kMaxBufferBytes) {
        LogTooLong(path, output, "the largest sound buffer");
        return false;
    }
    if (pak_fseek(file.get(), static_cast<int>(offset), SEEK_SET) != 0)
        return false;
    void* data = nullptr;
    DWORD locked = 0;
    if (!CreateLockedBuffer(id, static_cast<int>(channels), static_cast<int>(rate), bits,
                            static_cast<std::uint32_t>(output), &data, &locked))
        return false;
    // `size` was checked against the bytes after the offset, so this allocation is bounded by the
    // file's length.
    std::vector<std::uint8_t> input(size);
    const bool read = ReadExact(file.get(), input.data(), size);
    file.reset();
    if (encoding == 2) {
        std::memcpy(data, input.data(), std::min<std::size_t>(locked, input.size()));
    } else {
        auto* out = static_cast<std::uint8_t*>(data);
        // Each input byte becomes two output bytes, low byte first, as 16-bit little-endian
        // samples. The `locked` bound keeps every write inside the buffer.
        for (std::size_t i = 0; i < input.size() && 2 * i + 1 < locked; ++i) {
            const auto sample = static_cast<std::uint16_t>(MuLawSample(input[i]));
            out[2 * i] = static_cast<std::uint8_t>(sample & 0xFF);
            out[2 * i + 1] = static_cast<std::uint8_t>(sample >> 8);
        }
    }
    const bool unlocked = SUCCEEDED(mSourceSounds[id]->Unlock(data, locked, nullptr, 0));
    if (read && unlocked)
        return true;
    DiscardBuffer(id);
    return false;
}

// Writes the slot's buffer as a RIFF file in the layout LoadWavFile reads: fmt, dep (source name
// and write time), xor (the mask byte), then data with every sample byte XORed with CACHE_MASK. It
// returns false for an empty cache path, a bad id or an empty slot.
bool DSoundManager::WriteWavCache(SoundId id, const std::string& cache_path, const std::string& source_path)
{
    if (cache_path.empty() || id < 0 || id >= MAX_SOUNDS || !mSourceSounds[id])
        return false;
    IDirectSoundBuffer* buffer = mSourceSounds[id];
    const std::uint32_t size = mSourceDataSizes[id];
    void* data = nullptr;
    DWORD locked = 0;
    if (FAILED(buffer->Lock(0, size, &data, &locked, nullptr, nullptr, 0)))
        return false;
    // The samples are copied out so that the buffer can be unlocked before the file is built.
    std::string samples(static_cast<const char*>(data), locked);
    const bool unlocked = SUCCEEDED(buffer->Unlock(data, locked, nullptr, 0));

    DWORD format_size = 0;
    WAVEFORMATEX format{};
    // The first call asks for the format's size. The second reads at most sizeof format, so a
    // larger format cannot write past `format`.
    buffer->GetFormat(nullptr, 0, &format_size);
    buffer->GetFormat(&format, std::min<DWORD>(format_size, sizeof format), nullptr);
    // For 16-bit stereo, align is 4 and the average rate written below is 44100 x 4 = 176400 bytes
    // per second.
    const WORD align = static_cast<WORD>(format.nChannels * format.wBitsPerSample / 8);
    FILETIME time{};
    GetSourceFileTime(source_path, time);
    // The name is cut to what the 16-bit length field can hold.
    const std::string source = source_path.substr(0, 0xFFFF);

    std::string out;
    // The 71 bytes of headers are RIFF 12, fmt 24, dep 8 + 10, xor 9 and the data header 8.
    out.reserve(71 + source.size() + samples.size());
    out += "RIFF";
    // The RIFF size counts WAVE, fmt and data (4 + 24 + 8 + size) but not dep or xor, so the file
    // is always longer than the RIFF size implies. For example, 1000 sample bytes and a 10-byte
    // name give a RIFF size of 1036 in a 1081-byte file, which SetAsideDamagedCache accepts as
    // whole.
    PutLE<std::uint32_t>(out, size + 36);
    out += "WAVEfmt ";
    PutLE<std::uint32_t>(out, 16);
    PutLE<std::uint16_t>(out, WAVE_FORMAT_PCM);
    PutLE<std::uint16_t>(out, format.nChannels);
    PutLE<std::uint32_t>(out, format.nSamplesPerSec);
    PutLE<std::uint32_t>(out, format.nSamplesPerSec * align);
    PutLE<std::uint16_t>(out, align);
    PutLE<std::uint16_t>(out, format.wBitsPerSample);
    out += "dep ";
    PutLE<std::uint32_t>(out, static_cast<std::uint32_t>(source.size()) + 10);
    PutLE<std::uint16_t>(out, static_cast<std::uint16_t>(source.size()));
    out += source;
    PutLE<std::uint32_t>(out, time.dwLowDateTime);
    PutLE<std::uint32_t>(out, time.dwHighDateTime);
    out += "xor ";
    PutLE<std::uint32_t>(out, 1);
    out.push_back(static_cast<char>(CACHE_MASK));
    out += "data";
    PutLE<std::uint32_t>(out, size);
    for (char& c : samples)
        c = static_cast<char>(c ^ CACHE_MASK);
    out += samples;

    // Returns true only when both the write and the earlier unlock succeeded.
    return ReplaceFile(DiskPath(cache_path), out) && unlocked;
}

}  // namespace Kit
