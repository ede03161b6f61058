#pragma once
// Helpers of the Theora player's tests: a data source over a file's bytes and a capture of the
// player's log lines.
#include "support/video_clips.h"
#include "theora/theora_data_source.h"
#include "theora/theora_log.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

class MemorySource : public TheoraDataSource {
public:
    MemorySource(std::vector<unsigned char> bytes, std::string name = "clip.ogv")
        : bytes_(std::move(bytes)), name_(std::move(name))
    {}
    int read(void* buffer, int count) override
    {
        const int n = std::max(0, std::min(count, static_cast<int>(bytes_.size()) - position_));
        std::copy(bytes_.begin() + position_, bytes_.begin() + position_ + n, static_cast<unsigned char*>(buffer));
        position_ += n;
        return n;
    }
    std::string repr() override { return name_; }
    void seek(int position) override { position_ = std::clamp(position, 0, static_cast<int>(bytes_.size())); }
    int size() override { return static_cast<int>(bytes_.size()); }
    int tell() override { return position_; }

private:
    std::vector<unsigned char> bytes_;
    std::string name_;
    int position_ = 0;
};

// Collects the player's log lines while it lives.
class TheoraLogCapture {
public:
    TheoraLogCapture()
    {
        theora_log_function = &TheoraLogCapture::record;
        lines().clear();
    }
    ~TheoraLogCapture() { theora_log_function = &theora_default_log; }
    static std::vector<std::string> taken()
    {
        std::lock_guard<std::mutex> lock(mutex());
        return lines();
    }
    static bool contains(const std::string& text)
    {
        for (const std::string& line : taken())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    static void record(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(mutex());
        lines().push_back(line);
    }
    static std::vector<std::string>& lines()
    {
        static std::vector<std::string> all;
        return all;
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
};

// A Theora clip in memory: `frames` flat pictures at 30 frames per second, or noise pictures
// large enough to spread the file over many pages.
std::vector<unsigned char> theora_clip(int width, int height, int frames, bool noise = false,
                                       int keyframe_interval = 64);
