#pragma once
// Helpers of the map and texture-cache tests: a loader that counts its calls and hands out
// images by path, and a video kind that records what the map did with it.
#include "kit/video/video_image.h"
#include "velto/kit/a3d/render/texture_cache.h"
#include "velto/kit/a3d/render/video_texture.h"
#include "velto/kit/a3d/streams/animation_loader.h"

#include <boost/make_shared.hpp>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace a3d_fixtures {

// Answers every path it knows with a new image (a fresh one per call, as a file load would);
// unknown paths give none. Remembers the paths asked for.
class CountingLoader : public velto::kit::a3d::AnimationLoaderBase {
public:
    std::vector<std::string> known;
    std::vector<std::string> asked;

    boost::shared_ptr<Kit::Image> load_image(const std::string& path) override
    {
        std::lock_guard<std::mutex> guard(lock_);
        asked.push_back(path);
        for (const std::string& k : known) {
            if (k == path) {
                auto image = boost::make_shared<Kit::Image>();
                image->mFilePath = path;
                return image;
            }
        }
        return {};
    }

private:
    std::mutex lock_;
};

// Every test starts and ends with an empty cache.
struct CacheReset {
    CacheReset() { velto::kit::a3d::a3d_texture_cache_clear(); }
    ~CacheReset() { velto::kit::a3d::a3d_texture_cache_clear(); }
};

class FakeVideo : public Kit::VideoImage {
public:
    velto::kit::a3d::VideoFormat format;
    std::string opened;
    bool alpha_only_at_open = false;
    int play_mode_at_open = -1;
    std::vector<float> times;

    explicit FakeVideo(velto::kit::a3d::VideoFormat f) : format(f) {}
    float GetDuration() override { return 4.5f; }
    void Open(const std::string& path) override
    {
        mFilePath = path;
        opened = path;
        alpha_only_at_open = IsAlphaOnly();
        play_mode_at_open = GetPlayMode();
    }
    void Close() override {}
    void TimeChanged(float) override { times.push_back(GetTime()); }
    void Update() override {}
    void Control(int) override {}
};

// Installs the fake video kind while it lives.
struct FakeVideoKinds {
    FakeVideoKinds()
    {
        velto::kit::a3d::set_video_image_maker([](velto::kit::a3d::VideoFormat format) {
            return boost::shared_ptr<Kit::VideoImage>(new FakeVideo(format));
        });
    }
    ~FakeVideoKinds() { velto::kit::a3d::set_video_image_maker({}); }
};

}  // namespace a3d_fixtures
