/*
 * Decodes one Ogg/Theora clip from a data source into its frame queue. Construction reads the
 * three headers, checks the picture size, makes the decoder and the queue, scans the file's tail
 * for the duration, and then reads the headers again so that decoding starts at the data. A worker
 * thread calls do_seek and decode_next_frame, converting only frames that are not already late for
 * the clip's timer. The main thread calls update and get_next_frame to move the clock and take the
 * frame that is due. seek_time_ passes requests between the threads: a time is a pending seek, -2
 * means a keyframe is being searched for, and -1 means no seek.
 */
#include "theora/theora_video_clip.h"

#include "theora/theora_data_source.h"
#include "theora/theora_exception.h"
#include "theora/theora_frame_queue.h"
#include "theora/theora_log.h"
#include "theora/theora_mutex.h"
#include "theora/theora_timer.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Bytes asked from the source for each read into the Ogg sync buffer. find_duration also scans
// tails in multiples of this size.
constexpr int kReadSize = 4096;
constexpr unsigned kMaxSide = 4096;
// No more pixels than a 4096 x 2304 frame, in the picture and in the coded frame around it.
constexpr unsigned long long kMaxPixels = 4096ULL * 2304;
// How far the coded frame may exceed the picture on each axis; load checks this.
constexpr unsigned kMaxFramePadding = 512;

void sleep_1ms() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

// The smallest power of two that is not below n. For example, 600 gives 1024, and 1 or less gives
// 1.
int next_power_of_two(int n)
{
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

// Header packets have the high bit of their first byte set; they come again after a restart.
bool is_header_packet(const ogg_packet& packet) { return packet.bytes > 0 && (packet.packet[0] & 0x80) != 0; }

}  // namespace

TheoraVideoClip::TheoraVideoClip(TheoraDataSource* source, int output_mode, int precached_frames, bool pow2_stride)
    : source_(source),
      timer_(new TheoraTimer),
      precached_frames_(precached_frames),
      name_(source->repr()),
      output_mode_(output_mode),
      requested_output_mode_(output_mode),
      pow2_stride_(pow2_stride)
{
    // The Ogg and Theora structures are set up before load, so that free_state can clear them at
    // whatever point load throws.
    ogg_sync_init(&sync_);
    th_info_init(&info_);
    th_comment_init(&comment_);
    try {
        load();
    } catch (...) {
        // The destructor does not run for a half-built clip.
        free_state();
        // The same exception goes on to the caller once the cleanup is done.
        throw;
    }
}

TheoraVideoClip::~TheoraVideoClip()
{
    // Waits for a worker still decoding this clip; the worker clears the assignment when it is
    // done.
    while (assigned_worker_)
        sleep_1ms();
    free_state();
}

void TheoraVideoClip::free_state()
{
    delete timer_;
    delete queue_;
    if (decoder_)
        th_decode_free(decoder_);
    th_setup_free(setup_);
    th_comment_clear(&comment_);
    th_info_clear(&info_);
    // stream_ is set up only once a Theora stream has been found, hence the flag.
    if (stream_open_)
        ogg_stream_clear(&stream_);
    ogg_sync_clear(&sync_);
}

void TheoraVideoClip::load()
{
    read_headers();
    // Frames are textures: a picture beyond the largest texture side is refused before the
    // decoder and the queue allocate for it.
    // The coded frame is what the decoder allocates: it may pad the picture by its offset (at
    // most 255) and a margin on the other side, not by more.
    if (info_.pic_width == 0 || info_.pic_height == 0 || info_.pic_width > kMaxSide || info_.pic_height > kMaxSide ||
        static_cast<unsigned long long>(info_.pic_width) * info_.pic_height > kMaxPixels ||
        info_.frame_width > info_.pic_width + kMaxFramePadding ||
        info_.frame_height > info_.pic_height + kMaxFramePadding) {
        theora_log(name_ + ": a frame of " + std::to_string(info_.frame_width) + "x" +
                   std::to_string(info_.frame_height) + " with a picture of " + std::to_string(info_.pic_width) + "x" +
                   std::to_string(info_.pic_height) + " exceeds " + std::to_string(kMaxSide) + " a side, " +
                   std::to_string(kMaxPixels) + " pixels or " + std::to_string(kMaxFramePadding) +
                   " pixels of padding");
        THEORA_THROW("Theora picture size out of range.");
    }
    // The decoder is made before find_duration, which needs it to turn granules into times and
    // frame numbers.
    new_decoder();
    width_ = static_cast<int>(info_.pic_width);
    height_ = static_cast<int>(info_.pic_height);
    picture_x_ = static_cast<int>(info_.pic_x);
    picture_y_ = static_cast<int>(info_.pic_y);
    // With pow2_stride, a 600-wide picture gets rows of 1024 pixels, and every frame buffer is
    // sized by this stride.
    stride_ = pow2_stride_ ? next_power_of_two(width_) : width_;
    // The queue comes after width, height and stride are set, because its frames size their
    // buffers from them.
    queue_ = new TheoraFrameQueue(precached_frames_, this);

    find_duration();
    if (duration_ < 0.0f) {
        theora_log(name_ + ": unable to determine file duration!");
    } else {
        char text[64];
        std::snprintf(text, sizeof(text), "%.3f", static_cast<double>(duration_));
        theora_log(name_ + ": file duration is " + text + " seconds");
    }

    // Read the headers again so that decoding starts at the first data page.
    ogg_sync_reset(&sync_);
    // find_duration left the sync state at the end of the file, and read_headers counts headers
    // from zero, so every header structure is reset and the source goes back to byte 0.
    source_->seek(0);
    ogg_stream_clear(&stream_);
    stream_open_ = false;
    th_setup_free(setup_);
    setup_ = nullptr;
    th_comment_clear(&comment_);
    th_info_clear(&info_);
    th_info_init(&info_);
    th_comment_init(&comment_);
    theora_headers_ = 0;
    read_headers();
}

bool TheoraVideoClip::next_page(ogg_page* page)
{
    // A negative answer only says bytes were skipped to find the next page boundary.
    for (;;) {
        // ogg_sync_pageout gives 1 for a page, 0 when it needs more bytes and -1 after skipping
        // bytes. The loop therefore ends only on a page or on a need for more bytes.
        const int result = ogg_sync_pageout(&sync_, page);
        if (result != -1)
            return result > 0;
    }
}

int TheoraVideoClip::read_into_sync()
{
    // A null buffer or a negative read counts as 0 bytes, the same as the end of the file.
    char* buffer = ogg_sync_buffer(&sync_, kReadSize);
    const int read = buffer ? source_->read(buffer, kReadSize) : 0;
    ogg_sync_wrote(&sync_, read > 0 ? read : 0);
    return read > 0 ? read : 0;
}

void TheoraVideoClip::read_headers()
{
    ogg_page page;
    ogg_packet packet;
    // Beginning pages: the first stream with a Theora header is the clip's; others are dropped.
    bool beginning = true;
    // Reading continues until the first non-beginning page. That page is given to the Theora
    // stream, because it may carry the second or third header.
    while (beginning) {
        if (read_into_sync() == 0)
            break;
        while (next_page(&page)) {
            if (!ogg_page_bos(&page)) {
                if (theora_headers_ > 0)
                    ogg_stream_pagein(&stream_, &page);
                beginning = false;
                break;
            }
            // Each beginning page gets a trial stream. The trial is kept only when its first
            // packet is a Theora header, and only the first such stream is kept.
            ogg_stream_state trial;
            ogg_stream_init(&trial, ogg_page_serialno(&page));
            ogg_stream_pagein(&trial, &page);
            if (theora_headers_ == 0 && ogg_stream_packetout(&trial, &packet) > 0 &&
                th_decode_headerin(&info_, &comment_, &setup_, &packet) > 0) {
                // This copies the structure, so stream_ now owns the trial's buffers; that is why
                // the trial is not cleared on this path.
                stream_ = trial;
                stream_open_ = true;
                theora_headers_ = 1;
            } else {
                ogg_stream_clear(&trial);
            }
        }
    }
    // A file without a Theora stream must not go on to decode with an empty setup.
    if (theora_headers_ == 0)
        THEORA_THROW("No Theora stream found.");

    // Headers 2 and 3 may span pages. When the stream has no packet ready, a buffered page is fed
    // in, else more bytes are read; reaching the end of the file before three headers throws.
    while (theora_headers_ < 3) {
        const int result = ogg_stream_packetout(&stream_, &packet);
        if (result < 0)
            THEORA_THROW("Error parsing Theora stream headers.");
        if (result > 0) {
            if (th_decode_headerin(&info_, &comment_, &setup_, &packet) <= 0)
                THEORA_THROW("invalid theora stream");
            ++theora_headers_;
            continue;
        }
        if (next_page(&page))
            ogg_stream_pagein(&stream_, &page);
        else if (read_into_sync() == 0)
            THEORA_THROW("End of file found prematurely");
    }
}

void TheoraVideoClip::new_decoder()
{
    // Any old decoder is freed first. restart and do_seek also call this, so that decoding starts
    // from a fresh state.
    if (decoder_)
        th_decode_free(decoder_);
    decoder_ = th_decode_alloc(&info_, setup_);
    if (!decoder_)
        THEORA_THROW("invalid theora stream");
}

void TheoraVideoClip::find_duration()
{
    ogg_page page;
    const int size = source_->size();
    // Scans growing tails of the file, 4096 bytes and then 8192, up to 40960, until a granule page
    // of the clip's stream gives a duration. Each page found overwrites the result, so the last
    // one in the tail wins.
    for (int i = 1; i <= 10 && duration_ <= 0.0f; ++i) {
        const int tail = kReadSize * i;
        ogg_sync_reset(&sync_);
        source_->seek(size > tail ? size - tail : 0);
        int left = tail;
        while (left > 0) {
            const int read = read_into_sync();
            if (read == 0)
                break;
            left -= read;
        }
        while (next_page(&page)) {
            if (ogg_page_serialno(&page) != stream_.serialno)
                continue;
            const ogg_int64_t granule = ogg_page_granulepos(&page);
            if (granule < 0)
                continue;
            duration_ = static_cast<float>(th_granule_time(decoder_, granule));
            // Frame numbers count from 0, hence the +1. For example, a last page at frame 249
            // gives 250 frames.
            frame_count_ = static_cast<unsigned>(th_granule_frame(decoder_, granule) + 1);
        }
        // Once the tail covers the whole file, a larger tail would read nothing new.
        if (size <= tail)
            break;
    }
}

int TheoraVideoClip::queue_size() { return queue_->get_size(); }

int TheoraVideoClip::ready_frame_count() { return queue_->ready_count(); }

float TheoraVideoClip::priority()
{
    // The ready frames, plus half the queue size while paused. For example, 3 ready frames in a
    // queue of 8 while paused give 3 + 4 = 7.
    float p = static_cast<float>(ready_frame_count());
    if (timer_->is_paused())
        p += static_cast<float>(queue_size() / 2);
    return p;
}

bool TheoraVideoClip::has_work()
{
    if (seek_time_ >= 0.0f)
        return true;
    // A pending seek counts as work even at the end of the stream; otherwise there is work while
    // some frame is not ready.
    return !end_of_stream_ && ready_frame_count() < queue_size();
}

// A clip counts as busy while a worker holds it, and while a requested mode change has not been
// applied yet.
bool TheoraVideoClip::is_busy() { return assigned_worker_ != nullptr || output_mode_ != requested_output_mode_; }

bool TheoraVideoClip::read_more()
{
    ogg_page page;
    // Pages already buffered (the header phase may have read past its last page) come first.
    bool buffered = false;
    // These pages are fed to the stream without reading the source, so no bytes are skipped.
    while (next_page(&page)) {
        ogg_stream_pagein(&stream_, &page);
        buffered = true;
    }
    if (buffered)
        return true;
    // At the end of the file, the clip either restarts from byte 0 or marks its end. Either way
    // the answer is false, so decode_next_frame gives back its frame.
    if (read_into_sync() == 0) {
        if (auto_restart_)
            restart();
        else
            end_of_stream_ = true;
        return false;
    }
    while (next_page(&page))
        ogg_stream_pagein(&stream_, &page);  // pages of other streams are refused
    return true;
}

void TheoraVideoClip::restart()
{
    new_decoder();
    ogg_stream_reset(&stream_);
    ogg_sync_reset(&sync_);
    source_->seek(0);
    end_of_stream_ = false;
    // restarted_ makes decode_next_frame keep the new pass's frames even though they are earlier
    // than the timer. It also makes get_next_frame hold those frames back until update wraps the
    // clock.
    restarted_ = true;
}

void TheoraVideoClip::rewind_to_start()
{
    // Like restart, but end_of_stream_ and restarted_ are left alone; do_seek uses it for seeks to
    // the start.
    new_decoder();
    ogg_stream_reset(&stream_);
    ogg_sync_reset(&sync_);
    source_->seek(0);
}

void TheoraVideoClip::decode_next_frame()
{
    if (end_of_stream_)
        return;
    // No free frame means the queue is full, so nothing is decoded.
    TheoraVideoFrame* frame = queue_->request_empty_frame();
    if (!frame)
        return;
    ogg_packet packet;
    for (;;) {
        const int result = ogg_stream_packetout(&stream_, &packet);
        // No whole packet is buffered, so more pages are read and the loop tries again.
        if (result == 0) {
            if (!read_more()) {
                frame->set_in_use(false);
                return;
            }
            continue;
        }
        if (result < 0 || is_header_packet(packet))
            continue;  // a gap in the data, or the headers again after a restart
        // After a seek, packets before the next keyframe are skipped, since they cannot be decoded
        // without the frames before them.
        if (seek_time_ == -2.0f) {
            if (!th_packet_iskeyframe(&packet)) {
                ++skipped_packets_;
                continue;
            }
            seek_time_ = -1.0f;
            if (skipped_packets_ > 0)
                theora_log(name_ + "[seek]: skipped " + std::to_string(skipped_packets_) +
                           " frames while searching for keyframe");
            skipped_packets_ = 0;
        }
        ogg_int64_t granule = 0;
        // A return of 0 is a new picture, a positive value a duplicate frame and a negative value
        // an error.
        const int decoded = th_decode_packetin(decoder_, &packet, &granule);
        if (decoded < 0) {
            // A damaged packet: the clip stops rather than decode garbage from here on.
            theora_log(name_ + ": damaged video packet, decoding stopped");
            end_of_stream_ = true;
            frame->set_in_use(false);
            return;
        }
        if (decoded != 0)
            continue;  // no new picture
        const float time = static_cast<float>(th_granule_time(decoder_, granule));
        // duration_ grows when decoding goes past the tail's estimate.
        if (time > duration_)
            duration_ = time;
        // For example, with the timer at 5.0 and a frame at 4.96 s, the frame is decoded but not
        // converted, and the same free frame waits for the next packet.
        if (timer_->get_time() > time && !restarted_)
            continue;  // late: decoded for the codec's sake, not converted
        frame->set_time(time);
        th_ycbcr_buffer planes;
        // The planes point into the decoder's own buffers, so they are converted here, before the
        // next packet is decoded.
        th_decode_ycbcr_out(decoder_, planes);
        frame->convert(planes);
        return;
    }
}

void TheoraVideoClip::update(float elapsed)
{
    if (timer_->is_paused())
        return;
    // The pause check above is needed, because TheoraTimer::update advances even while paused.
    timer_->update(elapsed);
    const float t = timer_->get_time();
    const float duration = duration_;
    // The clock wraps only after the decoder has restarted. For example, a duration of 10.0 and t
    // = 10.03 seek the timer to 0.03.
    if (t >= duration && auto_restart_ && restarted_) {
        const float wrapped = t - duration;
        timer_->seek(wrapped);
        restarted_ = false;
        // Frames left from the end of the last pass: the first is shown now, the rest dropped.
        int met = 0;
        // The lock is held for the whole loop, so front and pop see one consistent queue while the
        // worker waits.
        TheoraMutex::ScopeLock lock(queue_->get_mutex());
        // Frames later than 0.5 s are taken as leftovers of the old pass. A new-pass frame near 0
        // ends the loop.
        for (TheoraVideoFrame* front = queue_->front(); front && front->get_time() > 0.5f; front = queue_->front()) {
            if (++met == 1)
                front->set_time(wrapped);
            else
                queue_->pop();
        }
        if (met > 0)
            theora_log("dropped " + std::to_string(met) + " end frames");
    }
}

TheoraVideoFrame* TheoraVideoClip::get_next_frame()
{
    const float t = timer_->get_time();
    TheoraMutex::ScopeLock lock(queue_->get_mutex());
    for (;;) {
        TheoraVideoFrame* front = queue_->front();
        // A head frame later than the clock means no frame is due yet.
        if (!front || front->get_time() > t)
            return nullptr;
        // A due frame is shown if it is at most 0.1 s old, and older ones are popped. For example,
        // at t = 3.0 a frame at 2.95 is returned, while one at 2.85 is dropped and the next frame
        // is examined.
        if (front->get_time() >= t - 0.1f)
            return front;
        if (restarted_ && front->get_time() < 2.0f)
            return nullptr;  // the next pass's frames wait for the clock to wrap
        queue_->pop();
    }
}

void TheoraVideoClip::pop_frame() { queue_->pop(); }

void TheoraVideoClip::play() { timer_->play(); }

void TheoraVideoClip::pause() { timer_->pause(); }

bool TheoraVideoClip::is_paused() { return timer_->is_paused(); }

void TheoraVideoClip::stop()
{
    pause();
    // The seek only records a request for time 0; a worker performs it later in do_seek.
    seek(0.0f);
}

void TheoraVideoClip::seek(float time)
{
    end_of_stream_ = false;
    // Only records the request. Clearing end_of_stream_ lets decode_next_frame run again once
    // do_seek has applied the seek.
    seek_time_ = time;
}

void TheoraVideoClip::set_auto_restart(bool value)
{
    auto_restart_ = value;
    // Turning auto restart on brings back a clip that has already reached its end.
    if (value)
        end_of_stream_ = false;
}

void TheoraVideoClip::set_output_mode(int mode)
{
    if (mode == output_mode_)
        return;
    if (assignment_lock_) {
        // Under the manager's lock no worker is being assigned: from here on it skips the clip.
        TheoraMutex::ScopeLock lock(*assignment_lock_);
        requested_output_mode_ = mode;
    } else {
        requested_output_mode_ = mode;
    }
    // Waits for a worker that took the clip before the new mode was published.
    while (assigned_worker_)
        sleep_1ms();
    // The frames are made anew for the mode before a worker may take the clip again: the mode is
    // published and the queue rebuilt under the lock workers are assigned under.
    auto switch_mode = [this, mode] {
        output_mode_ = mode;
        // Keeps the same number of frames but makes new buffers sized for the new mode; the frames
        // decoded so far are lost.
        queue_->set_size(queue_->get_size());
    };
    if (assignment_lock_) {
        TheoraMutex::ScopeLock lock(*assignment_lock_);
        switch_mode();
    } else {
        switch_mode();
    }
}

void TheoraVideoClip::do_seek()
{
    // The request is read once. The main thread may store a newer one at any time, and the
    // compare-exchange at the end keeps it.
    const float requested = seek_time_;
    if (requested < 0.0f)
        return;
    const float duration = duration_;
    if (duration <= 0.0f || frame_count_ == 0) {
        // Without a known duration there is no target frame: the request is dropped.
        float expected = requested;
        seek_time_.compare_exchange_strong(expected, -1.0f);
        return;
    }
    // The target frame is taken by proportion. For example, 250 frames over 10 s with a seek to
    // 4.02 s give frame 100.
    long target = static_cast<long>(static_cast<float>(frame_count_) * requested / duration);
    end_of_stream_ = false;
    restarted_ = false;
    // The queued frames belong to the old position.
    queue_->clear();
    ogg_stream_reset(&stream_);
    new_decoder();
    // A target at or before frame 0 simply rewinds to the start.
    if (target <= 0) {
        target = 0;
        rewind_to_start();
    } else {
        // The first search returns the keyframe before the target. The second search places the
        // stream on a page shortly before that keyframe and sets the decoder's granule.
        const long keyframe = page_search(target, true);
        if (keyframe != -1) {
            if (keyframe <= 0) {
                rewind_to_start();
            } else {
                page_search(keyframe, false);
            }
        }
    }
    // The timer is set to the target frame's time, not to the requested time. For example, frame
    // 100 of 250 over 10 s gives 4.0 s, even when 4.02 s was asked for.
    timer_->seek(static_cast<float>(target) / static_cast<float>(frame_count_) * duration);
    skipped_packets_ = 0;
    // A newer request made meanwhile stays pending.
    float expected = requested;
    // Success sets -2, which makes decode_next_frame skip packets up to the next keyframe.
    seek_time_.compare_exchange_strong(expected, -2.0f);
}

void TheoraVideoClip::position_on_page(const std::vector<unsigned char>& header, const std::vector<unsigned char>& body)
{
    ogg_page page;
    // The page is rebuilt from copies that page_search holds, because the sync buffer it came from
    // is reset on every search step.
    page.header = const_cast<unsigned char*>(header.data());
    page.header_len = static_cast<long>(header.size());
    page.body = const_cast<unsigned char*>(body.data());
    page.body_len = static_cast<long>(body.size());
    ogg_stream_pagein(&stream_, &page);
    ogg_int64_t granule = ogg_page_granulepos(&page);
    // Telling the decoder this page's granule gives the frames decoded from here their correct
    // times.
    th_decode_ctl(decoder_, TH_DECCTL_SET_GRANPOS, &granule, sizeof(granule));
}

long TheoraVideoClip::page_search(long target, bool keyframe_mode)
{
    // Bisects byte offsets of the source, for at most 100 steps. Each step seeks to the middle,
    // syncs to the next page of the clip's stream that has a granule, and moves low or high by
    // that page's frame.
    int low = 0;
    int high = source_->size();
    bool found = false;
    std::vector<unsigned char> last_header, last_body;
    ogg_page page;

    auto finish = [&]() -> long {
        // If nothing was found, keyframe mode answers 0, which do_seek treats as a rewind;
        // position mode does nothing.
        if (last_header.empty())
            return keyframe_mode ? 0 : -1;
        if (keyframe_mode) {
            ogg_page last;
            last.header = last_header.data();
            last.header_len = static_cast<long>(last_header.size());
            last.body = last_body.data();
            last.body_len = static_cast<long>(last_body.size());
            // The high bits of a Theora granule hold the last keyframe's number, hence the shift.
            return static_cast<long>(ogg_page_granulepos(&last) >> info_.keyframe_granule_shift);
        }
        position_on_page(last_header, last_body);
        return -1;
    };
    auto remember = [&](const ogg_page& p) {
        last_header.assign(p.header, p.header + p.header_len);
        last_body.assign(p.body, p.body + p.body_len);
    };

    for (int step = 0; step < 100; ++step) {
        ogg_sync_reset(&sync_);
        const int middle = (low + high) / 2;
        source_->seek(middle);
        bool next_step = false;
        while (!next_step) {
            const int result = ogg_sync_pageout(&sync_, &page);
            if (result < 0)
                continue;  // skipped to the next page boundary
            if (result == 0) {
                if (read_into_sync() == 0) {
                    if (found)
                        return finish();
                    break;  // the same bounds again
                }
                continue;
            }
            if (ogg_page_serialno(&page) != stream_.serialno)
                continue;
            const ogg_int64_t granule = ogg_page_granulepos(&page);
            if (granule < 0)
                continue;
            const long frame = static_cast<long>(th_granule_frame(decoder_, granule));
            if (found) {
                // After a near page, keyframe mode remembers each following page up to the first
                // that reaches the target; that page's granule names the keyframe.
                if (frame >= target) {
                    if (keyframe_mode)
                        remember(page);
                    return finish();
                }
                remember(page);
                continue;
            }
            // "Near" means 2 to 9 frames before the target. For example, target 100 accepts a page
            // at frame 95, but not one at 99 or at 85.
            if (frame < target - 1 && target - frame < 10) {
                found = true;
                remember(page);
                if (!keyframe_mode) {
                    position_on_page(last_header, last_body);
                    return -1;
                }
                continue;
            }
            // Any other page narrows the bounds: one further before the target moves low up, and
            // one at or after target - 1 moves high down.
            if (target - 1 > frame)
                low = middle;
            else
                high = middle;
            next_step = true;
        }
    }
    // After 100 steps, the best page remembered so far is used.
    return finish();
}
