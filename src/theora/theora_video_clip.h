#pragma once
// One open Ogg/Theora video: headers, duration, a queue of converted frames filled by a worker
// thread, its own clock, dropping of late frames, seeking to a keyframe and restarting at the end.
//
// Threads: the main thread plays the clip (update, get_next_frame, pop_frame and the controls),
// one worker at a time decodes it (do_seek, decode_next_frame). Everything both touch is atomic
// or goes through the frame queue's lock.
#include "theora/theora_frame.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <atomic>
#include <string>
#include <vector>

class TheoraDataSource;
class TheoraFrameQueue;
class TheoraMutex;
class TheoraTimer;
class TheoraWorkerThread;

class TheoraVideoClip {
public:
    // Reads the headers and the duration; throws _TheoraGenericException on a broken stream.
    TheoraVideoClip(TheoraDataSource* source, int output_mode, int precached_frames, bool pow2_stride);
    ~TheoraVideoClip();
    TheoraVideoClip(const TheoraVideoClip&) = delete;
    TheoraVideoClip& operator=(const TheoraVideoClip&) = delete;

    // Main thread.
    void update(float elapsed);
    // The frame due at the clock's time, or null; show it, then pop_frame. A seek on the worker
    // resets frames: hold the frame queue's mutex from here until the frame is popped.
    TheoraVideoFrame* get_next_frame();
    void pop_frame();
    void play();
    void pause();
    bool is_paused();
    // Pauses and asks for a seek to 0.
    void stop();
    void seek(float time);
    void set_auto_restart(bool value);
    bool get_auto_restart() const { return auto_restart_; }
    // Waits for the clip's worker, then rebuilds the frames for the new mode.
    void set_output_mode(int mode);

    // Worker thread.
    void do_seek();
    void decode_next_frame();

    // Manager.
    float priority();
    bool is_busy();
    // A seek is pending, or the stream goes on and the queue has room.
    bool has_work();
    TheoraWorkerThread* get_assigned_worker() const { return assigned_worker_; }
    void set_assigned_worker(TheoraWorkerThread* worker) { assigned_worker_ = worker; }
    // The lock under which workers are assigned; set_output_mode takes it to keep them away.
    void set_assignment_lock(TheoraMutex* lock) { assignment_lock_ = lock; }

    const std::string& get_name() const { return name_; }
    int get_width() const { return width_; }
    int get_height() const { return height_; }
    int get_stride() const { return stride_; }
    int get_picture_x() const { return picture_x_; }
    int get_picture_y() const { return picture_y_; }
    float get_duration() const { return duration_; }
    unsigned get_frame_count() const { return frame_count_; }
    int get_output_mode() const { return output_mode_; }
    float get_seek_time() const { return seek_time_; }
    bool is_end_of_stream() const { return end_of_stream_; }
    bool is_restarted() const { return restarted_; }
    int queue_size();
    int ready_frame_count();
    int fps_numerator() const { return static_cast<int>(info_.fps_numerator); }
    int fps_denominator() const { return static_cast<int>(info_.fps_denominator); }
    TheoraFrameQueue* get_frame_queue() { return queue_; }
    TheoraTimer* get_timer() { return timer_; }

private:
    void load();
    void free_state();
    void read_headers();
    void find_duration();
    // Reads 4096 bytes into the sync state; the bytes read.
    int read_into_sync();
    // The next complete page in the sync state; false when more bytes are needed.
    bool next_page(ogg_page* page);
    // More pages for the stream; false at the end (after restarting when the clip loops).
    bool read_more();
    void restart();
    void new_decoder();
    // Back to the first data packet with a fresh decoder.
    void rewind_to_start();
    // Bisection over the file for a page near the target frame.
    long page_search(long target, bool keyframe_mode);
    void position_on_page(const std::vector<unsigned char>& header, const std::vector<unsigned char>& body);

    TheoraFrameQueue* queue_ = nullptr;
    TheoraDataSource* source_;
    TheoraTimer* timer_;
    std::atomic<TheoraWorkerThread*> assigned_worker_{nullptr};
    TheoraMutex* assignment_lock_ = nullptr;
    int theora_headers_ = 0;
    int precached_frames_;
    std::atomic<float> seek_time_{-1.0f};
    std::atomic<float> duration_{-1.0f};
    std::string name_;
    int width_ = 0, height_ = 0, stride_ = 0;
    int picture_x_ = 0, picture_y_ = 0;
    unsigned frame_count_ = 0;
    std::atomic<int> output_mode_;
    std::atomic<int> requested_output_mode_;
    bool pow2_stride_;
    std::atomic<bool> auto_restart_{false};
    std::atomic<bool> end_of_stream_{false};
    std::atomic<bool> restarted_{false};
    int skipped_packets_ = 0;

    ogg_sync_state sync_{};
    ogg_stream_state stream_{};
    bool stream_open_ = false;
    th_info info_{};
    th_comment comment_{};
    th_setup_info* setup_ = nullptr;
    th_dec_ctx* decoder_ = nullptr;
};
