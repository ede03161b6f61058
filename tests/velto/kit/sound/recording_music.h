#pragma once
// The BASS music back end over the test output, noting which files were asked for, started and
// unloaded.
#include "kit/sound/bass_music_interface.h"

#include <map>
#include <string>
#include <vector>

namespace sound_test {

class RecordingMusic : public Kit::BassMusicInterface {
public:
    using Kit::BassMusicInterface::BassMusicInterface;

    bool LoadMusic(int id, const std::string& path) override
    {
        asked.push_back(path);
        const bool loaded = Kit::BassMusicInterface::LoadMusic(id, path);
        if (loaded)
            paths[id] = path;
        return loaded;
    }
    void FadeInMusic(int id, int offset, double rate, bool no_loop) override
    {
        started.push_back(paths[id]);
        Kit::BassMusicInterface::FadeInMusic(id, offset, rate, no_loop);
    }
    void UnloadMusic(int id) override
    {
        unloaded.push_back(id);
        Kit::BassMusicInterface::UnloadMusic(id);
    }

    std::map<int, std::string> paths;
    std::vector<std::string> asked;
    std::vector<std::string> started;
    std::vector<int> unloaded;
};

}  // namespace sound_test
