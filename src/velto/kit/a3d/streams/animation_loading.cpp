#include "velto/kit/a3d/streams/animation_loading.h"

#include "kit/pak/pak_file.h"
#include "velto/io/factory.h"
#include "velto/kit/a3d/render/texture_cache.h"
#include "velto/kit/a3d/streams/animation_loader.h"
#include "velto/kit/a3d/streams/animation_reader.h"
#include "velto/kit/a3d/streams/factories.h"
#include "velto/kit/io/pak_ifstream.h"
#include "velto/kit/sound/resource_sound.h"
#include "velto/kit/sound/sound.h"
#include "velto/log/log.h"

#include <algorithm>
#include <locale>

namespace velto::kit::a3d {

namespace {

const char* const sound_extensions[] = {".wav", ".ogg", ".mp3", ".au"};

struct ScenePath {
    std::string folder;  // before the last "/" or "\"; empty when there is none
    std::string base;    // the file name without its extension
    std::string prefix() const { return folder.empty() ? std::string() : folder + "/"; }
};

ScenePath split_scene_path(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    ScenePath split;
    if (slash != std::string::npos)
        split.folder = path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    split.base = name.substr(0, name.rfind('.'));
    return split;
}

void report_damaged(const std::string& path, const std::string& what)
{
    log_line(error_log, "a3d: ") << path << " " << what << "; the scene is not loaded" << std::endl;
}

bool has_sound_file(const std::string& stem)
{
    for (const char* extension : sound_extensions) {
        if (pak_file_exists((stem + extension).c_str()))
            return true;
    }
    return false;
}

// Event names become paths beside the scene, where a placeholder may even be written: a name that
// climbs out of the scene's folder or starts at the root is not followed.
bool stays_in_folder(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find_first_of("/\\", start), name.size());
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

void add_sound(Animation::SoundInfo& event, const std::string& stem, bool development)
{
    boost::shared_ptr<Sound> sound = get_sound_resource(stem, development);
    if (sound && sound->id != -1)
        event.variants.push_back(sound);
}

// The event's sounds: "<name>_0", "<name>_1", ... while one of the four kinds of file exists, else
// the bare name. An event named with "loop" in any case loops and fades in.
void find_sound_variants(Animation::SoundInfo& event, const std::string& prefix, bool development)
{
    const std::locale locale;
    std::string lowered = event.name;
    for (char& c : lowered)
        c = std::tolower(c, locale);
    if (lowered.find("loop") != std::string::npos)
        event.loop = event.fade_in = true;
    if (!stays_in_folder(event.name)) {
        log_line(warning_log, "a3d: the sound event \"")
            << event.name << "\" names no file inside " << (prefix.empty() ? "the current folder" : prefix)
            << std::endl;
        return;
    }
    for (int n = 0;; ++n) {
        const std::string stem = prefix + event.name + "_" + std::to_string(n);
        if (!has_sound_file(stem))
            break;
        add_sound(event, stem, development);
    }
    if (event.variants.empty())
        add_sound(event, prefix + event.name, development);
}

// Reads the scene and its companion into `scene`; false when either is damaged.
bool read_scene(Animation& scene, PakIFStream& in, const std::string& path, std::int32_t mode,
                AnimationLoaderBase& loader)
{
    const ScenePath split = split_scene_path(path);
    read_a3d_animation(in, scene);
    if (!in) {
        report_damaged(path, "is damaged");
        return false;
    }
    scene.load_textures(loader, split.prefix(), mode);
    in.close();

    const std::string companion = split.prefix() + split.base + ".snd";
    PakIFStream sounds(companion.c_str());
    if (!sounds.is_open())
        return true;
    scene.read_a3d_sounds(sounds);
    if (!sounds) {
        report_damaged(companion, "is damaged");
        return false;
    }
    sounds.close();
    const bool development = app_create_missing_sounds();
    for (const Animation::SoundInfoPtr& event : scene.get_sound_events())
        find_sound_variants(*event, split.prefix(), development);
    return true;
}

}  // namespace

bool load_a3d_animation(Animation& animation, const std::string& path, std::int32_t mode, AnimationLoaderBase& loader)
{
    // A program that links none of the classes a scene names would not have their factories.
    register_factories();
    if (!pak_file_exists(path.c_str()))
        return false;
    Animation scene;
    try {
        PakIFStream in(path.c_str());
        if (!in.is_open())
            return false;
        if (!read_scene(scene, in, path, mode, loader))
            return false;
    } catch (const io::Failure& e) {
        // Damaged data only: a missing resource loader is the caller's fault and passes on.
        report_damaged(path, std::string("cannot be read: ") + e.what());
        return false;
    } catch (const FactoryExc& e) {
        report_damaged(path, std::string("names an unknown class: ") + e.what());
        return false;
    }
    animation = std::move(scene);
    return true;
}

boost::shared_ptr<Animation> create_a3d_animation(const std::string& path, std::int32_t mode,
                                                  AnimationLoaderBase& loader)
{
    boost::shared_ptr<Animation> animation(new Animation);
    if (!load_a3d_animation(*animation, path, mode, loader))
        return {};
    return animation;
}

boost::shared_ptr<Animation> get_a3d_animation(const std::string& path, std::int32_t mode)
{
    DefaultAnimationLoader loader;
    return create_a3d_animation(path, mode, loader);
}

bool Animation::load(Animation& animation, const std::string& path, std::int32_t mode)
{
    DefaultAnimationLoader loader;
    return load_a3d_animation(animation, path, mode, loader);
}

}  // namespace velto::kit::a3d
