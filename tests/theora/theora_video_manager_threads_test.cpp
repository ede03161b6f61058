// The Theora manager: the choice of the clip a worker decodes, destroying a clip while a worker
// holds it, and a real worker decoding while the test's thread plays, seeks and switches modes.
#include "theora/theora_video_manager.h"

#include "theora/theora_frame_queue.h"
#include "theora/theora_test_support.h"
#include "theora/theora_thread.h"
#include "theora/theora_timer.h"
#include "theora/theora_video_clip.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Gives each index its own distinct pointer value, so request_work and get_assigned_worker can
// tell workers apart; the tests only store and compare it, and no thread stands behind it.
TheoraWorkerThread* fake_worker(int i)
{
    return reinterpret_cast<TheoraWorkerThread*>(static_cast<std::uintptr_t>(0x1000 + i * 16));
}

void decode(TheoraVideoClip* clip, int frames)
{
    for (int i = 0; i < frames; ++i)
        clip->decode_next_frame();
}

}  // namespace

TEST(TheoraManager, WorkGoesToTheClipWithTheFewestReadyFrames)
{
    TheoraLogCapture log;
    // With 0 here the tests call request_work themselves to see which clip a worker would be
    // handed.
    TheoraVideoManager manager(0);
    // The manager makes itself reachable through this global, and load() reads it back.
    EXPECT_EQ(theora_video_manager.load(), &manager);
    EXPECT_TRUE(TheoraLogCapture::contains("Initializing Theora Playback Library (1.0 RC2)"));
    MemorySource a(theora_clip(16, 16, 30), "a.ogv"), b(theora_clip(16, 16, 30), "b.ogv");
    TheoraVideoClip* first = manager.create_clip(&a, TH_BGRX);
    TheoraVideoClip* second = manager.create_clip(&b, TH_BGRX, 0);
    EXPECT_TRUE(TheoraLogCapture::contains("Creating video from data source: b.ogv"));
    EXPECT_EQ(second->queue_size(), 16) << "0 precached frames takes the default";

    // Equal counts: the earlier clip.
    EXPECT_EQ(manager.request_work(fake_worker(1)), first);
    EXPECT_EQ(first->get_assigned_worker(), fake_worker(1));
    // A clip another worker decodes is skipped.
    EXPECT_EQ(manager.request_work(fake_worker(2)), second);
    EXPECT_EQ(manager.request_work(fake_worker(3)), nullptr);
    // Clearing both assignments makes both clips free again, so the next request compares ready
    // frames alone.
    first->set_assigned_worker(nullptr);
    second->set_assigned_worker(nullptr);

    decode(first, 3);
    decode(second, 5);
    // After decoding, first holds 3 ready frames and second holds 5, so first is chosen as the one
    // with fewer.
    EXPECT_EQ(manager.request_work(fake_worker(1)), first);
    first->set_assigned_worker(nullptr);
    // Paused: half the queue (8) on top of its 3 frames yields to the playing clip's 5.
    first->pause();
    EXPECT_FLOAT_EQ(first->priority(), 11.0f);
    EXPECT_EQ(manager.request_work(fake_worker(1)), second);
    second->set_assigned_worker(nullptr);
    // Both clips were released above; destroying them leaves the manager with no clips.
    manager.destroy_clip(first);
    manager.destroy_clip(second);
    EXPECT_EQ(manager.get_clip_count(), 0);
}

TEST(TheoraManager, ClipsWithNothingToDecodeDoNotStarveTheOthers)
{
    TheoraLogCapture log;
    TheoraVideoManager manager(0);
    MemorySource a(theora_clip(16, 16, 3), "ended.ogv"), b(theora_clip(16, 16, 30), "full.ogv"),
        c(theora_clip(16, 16, 30), "playing.ogv");
    // This clip has only 3 frames, so the fourth decode below runs into end of stream, and popping
    // all 3 leaves it with 0 ready frames.
    TheoraVideoClip* ended = manager.create_clip(&a, TH_BGRX, 16);
    // A queue of 2 that holds 2 decoded frames is full, so it has nothing to decode even though
    // its count is low.
    TheoraVideoClip* full = manager.create_clip(&b, TH_BGRX, 2);
    TheoraVideoClip* playing = manager.create_clip(&c, TH_BGRX, 16);
    decode(ended, 4);
    for (int i = 0; i < 3; ++i)
        ended->pop_frame();
    ASSERT_TRUE(ended->is_end_of_stream());
    decode(full, 2);
    decode(playing, 5);
    // The ended clip has 0 ready frames and the full one 2, yet the playing clip gets the turn.
    EXPECT_EQ(manager.request_work(fake_worker(1)), playing);
    playing->set_assigned_worker(nullptr);
    // A seek gives the ended clip work again.
    ended->seek(0.0f);
    // After the seek, the ended clip's 0 ready frames are the fewest again, so it wins over the
    // playing clip's 5.
    EXPECT_EQ(manager.request_work(fake_worker(1)), ended);
    ended->set_assigned_worker(nullptr);
    manager.destroy_clip(ended);
    manager.destroy_clip(full);
    manager.destroy_clip(playing);
}

TEST(TheoraManager, DestroyIgnoresNullAndForgetsEachClip)
{
    TheoraLogCapture log;
    TheoraVideoManager manager(0);
    MemorySource a(theora_clip(16, 16, 3), "a.ogv"), b(theora_clip(16, 16, 3), "b.ogv");
    TheoraVideoClip* first = manager.create_clip(&a, TH_BGRX);
    TheoraVideoClip* second = manager.create_clip(&b, TH_BGRX);
    // A null clip is ignored and the count stays at 2.
    manager.destroy_clip(nullptr);
    EXPECT_EQ(manager.get_clip_count(), 2);
    manager.destroy_clip(first);
    EXPECT_EQ(manager.get_clip_count(), 1);
    // Only the remaining clip is left to hand out.
    EXPECT_EQ(manager.request_work(fake_worker(1)), second);
    second->set_assigned_worker(nullptr);
    manager.destroy_clip(second);
    EXPECT_EQ(manager.get_clip_count(), 0);
}

TEST(TheoraManager, DestroyWaitsForTheWorkerTurn)
{
    TheoraLogCapture log;
    TheoraVideoManager manager(0);
    MemorySource a(theora_clip(16, 16, 10));
    TheoraVideoClip* clip = manager.create_clip(&a, TH_BGRX, 4);
    // The clip now counts as held by a worker, which destroy_clip below has to wait for.
    ASSERT_EQ(manager.request_work(fake_worker(1)), clip);
    std::thread worker([clip] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        clip->decode_next_frame();
        clip->set_assigned_worker(nullptr);
    });
    manager.destroy_clip(clip);
    worker.join();
    const std::vector<std::string> lines = TheoraLogCapture::taken();
    // Returns the index of a log line, or lines.size() when the line is missing, so each ordering
    // check also fails if a line is absent.
    const auto at = [&](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) - lines.begin();
    };
    EXPECT_LT(at("Destroying video clip: clip.ogv"),
              at("Waiting for WorkerThread to finish decoding in order to destroy"));
    EXPECT_LT(at("Waiting for WorkerThread to finish decoding in order to destroy"),
              at("WorkerThread done, destroying.."));
    EXPECT_LT(at("WorkerThread done, destroying.."), at("Destroyed video."));
    // Comparing against the size proves the final line was actually written.
    EXPECT_LT(at("Destroyed video."), static_cast<long>(lines.size()));
}

TEST(TheoraManager, AWorkerDecodesWhileTheMainThreadPlays)
{
    TheoraLogCapture log;
    // One worker thread decodes in the background while this thread plays.
    TheoraVideoManager manager(1);
    MemorySource a(theora_clip(32, 32, 60, true, 16)), b(theora_clip(16, 16, 20));
    TheoraVideoClip* clip = manager.create_clip(&a, TH_BGRX);
    TheoraVideoClip* other = manager.create_clip(&b, TH_BGRX, 4);
    other->set_auto_restart(true);

    // One deadline covers both the warm-up wait and the whole play loop, so a stalled worker ends
    // the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (clip->ready_frame_count() < 8 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_GE(clip->ready_frame_count(), 8);

    float last_shown = 0.0f;
    int shown = 0;
    for (int step = 0; step < 200 && std::chrono::steady_clock::now() < deadline; ++step) {
        // Each clip is advanced by its own frame interval, 1/60 s and 1/30 s.
        clip->update(1.0f / 60);
        other->update(1.0f / 30);
        if (TheoraVideoFrame* frame = clip->get_next_frame()) {
            // Frame times shown must never go backwards while the worker decodes at the same time.
            EXPECT_GE(frame->get_time(), last_shown);
            last_shown = frame->get_time();
            // Reading the first byte through volatile touches the frame memory, so a frame buffer
            // in use by the worker would surface here.
            volatile unsigned char first = frame->get_buffer()[0];
            (void)first;
            clip->pop_frame();
            ++shown;
        }
        if (TheoraVideoFrame* frame = other->get_next_frame()) {
            (void)frame->get_buffer()[0];
            other->pop_frame();
        }
        if (step == 60)
            other->set_output_mode(TH_XRGB);
        if (step == 100) {
            // Playback jumps to 0.2 s while frames from far later may already be queued.
            clip->seek(0.2f);
            // Once the worker has taken the seek, the earlier frames are gone.
            while (clip->get_seek_time() >= 0.0f && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Frames after the seek start near 0.2 s, earlier than those already shown, so the
            // time check starts from zero again.
            last_shown = 0.0f;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    EXPECT_GT(shown, 10);
    EXPECT_EQ(other->get_output_mode(), TH_XRGB);
    manager.destroy_clip(other);
    manager.destroy_clip(clip);
}
