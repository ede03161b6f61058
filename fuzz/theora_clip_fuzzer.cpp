// Theora clips: the input is an Ogg file, opened as a clip from memory, decoded, played, seeked
// and restarted on this thread.
#include "fuzz_support.h"
#include "theora/theora_data_source.h"
#include "theora/theora_exception.h"
#include "theora/theora_frame_queue.h"
#include "theora/theora_log.h"
#include "theora/theora_video_clip.h"

#include <algorithm>
#include <cstring>

namespace {

// Serves the fuzz input to the clip straight from memory; position_ stays within 0 to size_
// because reads stop at the end and seeks are clamped.
class InputSource : public TheoraDataSource {
public:
    InputSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(static_cast<int>(size)) {}
    int read(void* buffer, int count) override
    {
        // Copies what is left, up to count: with 100 bytes at position 90, a request for 64 gets
        // 10 and the next read gets 0.
        const int n = std::max(0, std::min(count, size_ - position_));
        if (n > 0)
            std::memcpy(buffer, data_ + position_, static_cast<std::size_t>(n));
        position_ += n;
        return n;
    }
    std::string repr() override { return "input.ogv"; }
    void seek(int position) override { position_ = std::clamp(position, 0, size_); }
    int size() override { return size_; }
    int tell() override { return position_; }

private:
    const std::uint8_t* data_;
    int size_;
    int position_ = 0;
};

// Log sink that drops every message.
void quiet(const std::string&) {}

}  // namespace

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    theora_log_function = &quiet;
    // Inputs past 1 MiB are cut there, which keeps the size within the int the source works in.
    InputSource source(data, std::min<std::size_t>(size, 1 << 20));
    try {
        TheoraVideoClip clip(&source, TH_BGRX, 4, false);
        clip.set_auto_restart(true);
        // A fixed 40 steps of 1/30 s bound the run; auto restart lets a short clip keep playing
        // through the seek at step 15 and the output change at step 25.
        for (int step = 0; step < 40; ++step) {
            clip.decode_next_frame();
            clip.update(1.0f / 30);
            if (clip.get_next_frame())
                clip.pop_frame();
            if (step == 15) {
                clip.seek(0.3f);
                clip.do_seek();
            }
            if (step == 25)
                clip.set_output_mode(TH_XRGB);
        }
    } catch (const _TheoraGenericException&) {
    }
    return 0;
}
