/*
 * Wraps the application's sound manager in counted loads and small integer play handles.
 * load_sound_file normalises the path, skips paths that failed before (unless developing), loads
 * through the manager and counts one reference per success; release_sound_file gives one back and
 * unloads the sound at zero. play_sound asks the manager for an instance, starts it and files it
 * under a new handle, which the handle functions look up and which stop_sound or
 * purge_finished_sounds release. The counts and failed paths sit behind one critical section for
 * loader threads, while the handle map is used without it.
 */
#include "velto/kit/sound/sound.h"

#include "kit/app/kit_app_base.h"
#include "kit/pak/pak_file.h"
#include "kit/sound/sound_manager.h"
#include "kit/util/kit_critical_section.h"
#include "platform/files.h"
#include "velto/files/paths.h"
#include "velto/kit/config/config_value.h"
#include "velto/log/log.h"

#include <cstdio>
#include <map>
#include <set>

namespace velto::kit {

namespace {

// Process-wide bookkeeping: counts maps a manager id to its outstanding references, failed holds
// backslashed paths that did not load, and next_handle is the next handle to give out.
struct SoundApiState {
    Kit::KitCriticalSection lock;
    std::map<int, int> counts;
    std::set<std::string> failed;
    // Main thread only.
    std::map<SoundHandle, Kit::SoundInstance*> playing;
    SoundHandle next_handle = 1;
};

SoundApiState& State()
{
    // A function-local static built on the first call, so loader threads and the main thread share
    // one instance.
    static SoundApiState state;
    return state;
}

// Null while there is no application instance; every caller checks for it and falls back to -1, 0
// or doing nothing.
Kit::SoundManager* Sounds() { return Kit::kit_app_instance ? Kit::kit_app_instance->mSoundManager : nullptr; }

Kit::SoundInstance* Playing(SoundHandle handle)
{
    const auto it = State().playing.find(handle);
    // An unknown, stopped or purged handle gives null, which turns the handle functions into
    // no-ops.
    return it == State().playing.end() ? nullptr : it->second;
}

ConfigValueReadOnly<bool> create_missing_sounds("app/@create_missing_sounds", false);

// 22050 Hz 16-bit mono, two silent frames.
const unsigned char kPlaceholderWav[50] = {
    'R',  'I', 'F', 'F',  50,   0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 18,  0, 0, 0, 1, 0, 1, 0, 0x22,
    0x56, 0,   0,   0x44, 0xAC, 0, 0, 2, 0,   16,  0,   18,  0,   'd', 'a', 't', 'a', 4, 0, 0, 0, 0, 0, 0, 0};

}  // namespace

bool app_create_missing_sounds() { return create_missing_sounds.value(); }

void sound_path_to_backslashes(std::string& path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
}

std::string sound_path_without_extension(const std::string& path)
{
    // Only the part after the last separator loses its extension, so a dotted folder keeps its
    // dot: "data/sounds/click.ogg" splits into "data/sounds" and "click.ogg" and comes back as
    // "data/sounds\click", while a bare "click.ogg" gives "click".
    const std::size_t separator = path.find_last_of("/\\");
    const std::string folder = separator == std::string::npos ? std::string() : path.substr(0, separator);
    std::string file = separator == std::string::npos ? path : path.substr(separator + 1);
    const std::size_t dot = file.rfind('.');
    if (dot != std::string::npos)
        file.resize(dot);
    return separator == std::string::npos ? file : folder + "\\" + file;
}

void create_missing_sound_file(const std::string& path)
{
    // The placeholder always gets ".wav", whatever extension was asked for, and the archive check
    // is made on that name.
    const std::string file = sound_path_without_extension(path) + ".wav";
    if (pak_file_exists(file.c_str()))
        return;
    const std::string disk = platform::resolve_path(file.c_str());
    // The directories are made before opening, so a sound in a folder that does not exist yet can
    // still get its file.
    velto::create_directories(disk);
    // "x": created new, never over an existing file.
    std::FILE* out = std::fopen(disk.c_str(), "wbx");
    // An existing file or a folder that cannot be written ends here without a message.
    if (!out)
        return;
    std::fwrite(kPlaceholderWav, 1, sizeof kPlaceholderWav, out);
    std::fclose(out);
}

int load_sound_file(const std::string& path, bool development)
{
    SoundApiState& state = State();
    Kit::AutoCrit lock(state.lock);
    std::string key = path;
    sound_path_to_backslashes(key);
    // Outside development a path that failed once is never sent to the manager again; with the
    // flag it is retried on every call.
    if (state.failed.count(key) && !development)
        return -1;
    Kit::SoundManager* sounds = Sounds();
    if (!sounds)
        return -1;
    const std::string name = sound_path_without_extension(key);
    // The manager gets the name without extension, so "click.ogg" and "click.wav" load the same
    // entry.
    int id = sounds->LoadSoundAuto(name);
    // One retry after writing the placeholder; if that cannot be written or loaded either, the
    // path is recorded as failed.
    if (id == -1 && development) {
        create_missing_sound_file(key);
        id = sounds->LoadSoundAuto(name);
    }
    if (id == -1) {
        state.failed.insert(key);
        if (development)
            log_line(message_log, "can't load sound: ")
                << key << " num loaded sources: " << sounds->GetNumSounds() << std::endl;
        return -1;
    }
    // Each successful call adds one reference, even for a sound already loaded, so every load
    // needs its own release.
    ++state.counts[id];
    return id;
}

void release_sound_file(int id)
{
    if (id == -1)
        return;
    SoundApiState& state = State();
    Kit::AutoCrit lock(state.lock);
    // operator[] makes a zero count for an id with no entry, so such an id also drops below one
    // and reaches the release branch.
    int& count = state.counts[id];
    --count;
    if (count <= 0) {
        state.counts.erase(id);
        if (Kit::SoundManager* sounds = Sounds())
            sounds->ReleaseSound(id);
    }
}

SoundHandle play_sound(int id, bool looping)
{
    // Purging first frees the handles of sounds that ended since the last call.
    purge_finished_sounds();
    Kit::SoundManager* sounds = Sounds();
    if (id == -1 || !sounds)
        return 0;
    Kit::SoundInstance* instance = sounds->GetSoundInstance(id);
    if (!instance)
        return 0;
    SoundApiState& state = State();
    // 0 means not playing, so it is skipped: with next_handle at 1 the call hands out 1 and leaves
    // 2.
    const SoundHandle handle = state.next_handle == 0 ? 1 : state.next_handle;
    state.next_handle = handle + 1;
    instance->Play(looping, false);
    // The instance stays in the map until stop_sound or purge_finished_sounds releases it.
    state.playing[handle] = instance;
    return handle;
}

SoundHandle play_sound_file(const std::string& path, bool looping, bool development)
{
    const int id = load_sound_file(path, development);
    // The reference taken by the load is not given back here.
    return id == -1 ? 0 : play_sound(id, looping);
}

void stop_sound(SoundHandle handle)
{
    if (Kit::SoundInstance* instance = Playing(handle)) {
        instance->Stop();
        // Released and erased together, so the handle never maps to a released instance.
        instance->Release();
        State().playing.erase(handle);
    }
}

void set_sound_position(SoundHandle handle, float seconds)
{
    if (Kit::SoundInstance* instance = Playing(handle))
        instance->SetPlayPosition(seconds);
}

void fade_out_sound(SoundHandle handle, bool stop_when_faded, double rate)
{
    if (Kit::SoundInstance* instance = Playing(handle))
        instance->StartFadeOut(stop_when_faded, rate, false);
}

void fade_in_sound(SoundHandle handle, double rate)
{
    if (Kit::SoundInstance* instance = Playing(handle))
        instance->StartFadeIn(rate);
}

bool is_sound_playing(SoundHandle handle)
{
    Kit::SoundInstance* instance = Playing(handle);
    return instance && instance->IsPlaying();
}

void purge_finished_sounds()
{
    auto& playing = State().playing;
    for (auto it = playing.begin(); it != playing.end();) {
        if (!it->second->IsPlaying()) {
            it->second->Release();
            // erase answers the following element, so the loop moves on without using the erased
            // iterator.
            it = playing.erase(it);
        } else {
            ++it;
        }
    }
}

float get_sound_length(int id)
{
    Kit::SoundManager* sounds = Sounds();
    return id == -1 || !sounds ? 0.0f : sounds->GetSoundLength(id);
}

int get_sound_data_size(int id)
{
    Kit::SoundManager* sounds = Sounds();
    return id == -1 || !sounds ? 0 : sounds->GetSoundDataSize(id);
}

void set_sfx_volume_percent(int percent)
{
    if (Kit::kit_app_instance)
        Kit::kit_app_instance->SetSfxVolume(percent / 100.0);
}

void set_music_volume_percent(int percent)
{
    if (Kit::kit_app_instance)
        Kit::kit_app_instance->SetMusicVolume(percent / 100.0);
}

void reset_sound_functions()
{
    SoundApiState& state = State();
    Kit::AutoCrit lock(state.lock);
    state.counts.clear();
    state.failed.clear();
    // The playing instances leave the map without Release being called on them, and handles start
    // again at 1.
    state.playing.clear();
    state.next_handle = 1;
}

}  // namespace velto::kit
