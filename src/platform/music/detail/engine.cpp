/*
 * Keeps one process-wide table of channels, keyed by nonzero handles, over a mixer that exists
 * only between open and close. Both add overloads build a Channel without holding a lock and pass
 * it to insert, which hands out a handle only while the mixer exists. Every call that touches
 * voices takes the engine's mutex first and then the mixer's lock. Closing takes every voice out
 * of the mixer before the channels and then the mixer are freed.
 */
#include "platform/music/detail/engine.h"

namespace platform::music {

Engine& Engine::instance()
{
    static Engine engine;
    return engine;
}

void Engine::open()
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (mixer_)
        return;
    // Without a factory the SDL device is the output; the factory is read under the same mutex
    // that set_output_factory takes.
    mixer_ = std::make_unique<dsound::Mixer>(factory_ ? factory_() : std::make_unique<dsound::SdlOutput>());
}

void Engine::close()
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (!mixer_)
        return;
    {
        dsound::Mixer::Lock lock(*mixer_);
        // Each voice is taken out of the mixer under its lock before channels_.clear() destroys
        // the channels that hold them.
        for (auto& entry : channels_)
            mixer_->remove(&entry.second->voice);
    }
    channels_.clear();
    mixer_.reset();
}

bool Engine::is_open()
{
    std::lock_guard<std::mutex> guard(mutex_);
    return mixer_ != nullptr;
}

std::uint32_t Engine::add(std::unique_ptr<Decoder> decoder, Group group)
{
    auto channel = std::make_unique<Channel>();
    channel->group = group;
    channel->rate = decoder->rate();
    channel->voice.channels = decoder->channels();
    channel->voice.frequency = static_cast<std::uint32_t>(decoder->rate());
    channel->decoder = decoder.get();
    // Length and channel count are read now because the decoder is moved into the stream in the
    // next statement.
    const std::uint64_t length = decoder->length();
    const int channels = decoder->channels();
    // The first frames are decoded here, on the caller's thread, not in the device's pull.
    channel->voice.stream = std::make_unique<dsound::FrameStream>(std::move(decoder), channels, length);
    // A song that yields no frame is refused here and freed with its channel, without the table
    // being touched.
    if (channel->voice.stream->empty())
        return 0;
    return insert(std::move(channel));
}

std::uint32_t Engine::add(Pcm pcm, Group group)
{
    auto channel = std::make_unique<Channel>();
    channel->group = group;
    channel->voice.channels = pcm.channels;
    channel->voice.frequency = static_cast<std::uint32_t>(pcm.rate);
    channel->rate = pcm.rate;
    channel->voice.samples = std::make_shared<const std::vector<std::uint8_t>>(std::move(pcm.bytes));
    return insert(std::move(channel));
}

std::uint32_t Engine::insert(std::unique_ptr<Channel> channel)
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (!mixer_)
        return 0;
    // Handles count up from 1 and skip 0 when the counter wraps (after 4294967295 comes 1), so 0
    // stays the failure value of add.
    const std::uint32_t handle = next_handle_++;
    if (next_handle_ == 0)
        next_handle_ = 1;
    dsound::Mixer::Lock lock(*mixer_);
    apply_gain(*channel);
    mixer_->add(&channel->voice);
    channels_[handle] = std::move(channel);
    return handle;
}

bool Engine::remove(std::uint32_t handle)
{
    std::lock_guard<std::mutex> guard(mutex_);
    const auto it = channels_.find(handle);
    if (it == channels_.end())
        return false;
    {
        dsound::Mixer::Lock lock(*mixer_);
        mixer_->remove(&it->second->voice);
    }
    channels_.erase(it);
    return true;
}

bool Engine::with(std::uint32_t handle, const std::function<void(Channel&)>& change)
{
    std::lock_guard<std::mutex> guard(mutex_);
    const auto it = channels_.find(handle);
    if (it == channels_.end())
        return false;
    // mixer_ is non-null here, because channels exist only after insert, which needs the mixer,
    // and before close, which empties the table.
    dsound::Mixer::Lock lock(*mixer_);
    change(*it->second);
    return true;
}

void Engine::for_each(const std::function<void(Channel&)>& change)
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (!mixer_)
        return;
    dsound::Mixer::Lock lock(*mixer_);
    for (auto& entry : channels_)
        change(*entry.second);
}

void Engine::set_global(Group group, float volume)
{
    std::lock_guard<std::mutex> guard(mutex_);
    global_[static_cast<int>(group)] = volume;
    if (!mixer_)
        return;
    dsound::Mixer::Lock lock(*mixer_);
    for (auto& entry : channels_)
        apply_gain(*entry.second);
}

float Engine::global(Group group)
{
    std::lock_guard<std::mutex> guard(mutex_);
    return global_[static_cast<int>(group)];
}

void Engine::apply_gain(Channel& channel)
{
    // Example: volume 0.5, amplify 1 and a group volume of 0.8 give 0.4 on both sides. Group
    // volumes stored while closed reach new channels through insert.
    const float gain = channel.volume * channel.amplify * global_[static_cast<int>(channel.group)];
    channel.voice.left = channel.voice.right = gain;
}

void Engine::set_output_factory(std::function<std::unique_ptr<dsound::AudioOutput>()> factory)
{
    std::lock_guard<std::mutex> guard(mutex_);
    factory_ = std::move(factory);
}

}  // namespace platform::music
