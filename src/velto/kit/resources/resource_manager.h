#pragma once
// The GUI layer's resource manager: the framework's manifests and group loading, with counters
// that let a loading screen show how far a group has come, a load step that turns a failed group
// into an exception, and sounds that are looked for in the current language's folder first.
//
//   const int total = manager.start_load_group("Menu");
//   while (time_left() && manager.load_next()) {}   // throws when a record fails
//   progress = double(manager.get_group_loaded()) / total;
#include "kit/resources/resource_manager.h"

#include <memory>
#include <string>

namespace velto::kit {

class ResourceManager : public Kit::ResourceManager {
public:
    explicit ResourceManager(Kit::KitAppBase* app);
    ~ResourceManager() override;

    // Clears the error and starts loading the group; its number of records, which the loaded
    // counter goes up to.
    int start_load_group(const std::string& group);
    // One load step: true while the group is not finished. A group that has failed throws
    // std::runtime_error "Can't load resources" followed by the error. In skin mode the group is
    // counted as loaded at once and the next step reports the end.
    bool load_next();
    int get_group_total() const;
    int get_group_loaded() const;

    // True when a file-system search finds anything for the path: the path itself when it has an
    // extension, else any extension of it.
    static bool any_file_matches(const std::string& path);

protected:
    // Loads the current language's copy of the sound when there is one, else the common file.
    bool DoLoadSound(SoundRes* res) override;

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::kit
