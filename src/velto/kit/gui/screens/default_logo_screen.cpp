/*
 * Builds the logo screen's queue of entries and hands them to the fader base one at a time. start
 * queues the two fixed splash images, then scans the publisher and game logo folders, adds each
 * found file to the screen's resource group, and requests that group and every preload group from
 * the group resource manager. add_logos takes entries from the front until one loads, then passes
 * it on as an image or 3D logo, so an entry that fails to load is dropped. on_calculate keeps the
 * sequence uncancellable until every preload group reports loaded.
 */
#include "velto/kit/gui/screens/default_logo_screen.h"

#include "kit/pak/pak_file.h"
#include "kit/resources/resource_image.h"
#include "platform/files/find_file.h"
#include "resources/group.h"
#include "resources/group_resource_manager.h"
#include "velto/files/paths.h"
#include "velto/kit/a3d/streams/resource_a3d.h"

#include <list>
#include <set>

namespace velto::kit {

namespace {

enum class EntryKind { image = 0, animation = 1 };

struct Entry {
    EntryKind kind;
    std::string path;
};

// The logo group is requested with a larger number than the preload groups (3 against 2).
constexpr int logo_priority = 3;
constexpr int preload_priority = 2;

}  // namespace

struct DefaultLogoScreen::_Impl_ {
    explicit _Impl_(DefaultLogoScreen& owner_) : owner(owner_) {}

    // Appends the folder's files as entries of the mode's kind and adds them to the group;
    // subfolders contribute 3D animations only.
    void scan_logo_folder(const std::string& folder, EntryKind mode);
    void next_logo();

    DefaultLogoScreen& owner;
    std::set<std::string> preload_groups;
    std::list<Entry> entries;
    boost::shared_ptr<resources::Group> group;
};

void DefaultLogoScreen::_Impl_::scan_logo_folder(const std::string& folder, EntryKind mode)
{
    // Image mode matches every file in the folder; animation mode matches only files ending in
    // .a3d.
    const std::string pattern = folder + (mode == EntryKind::image ? "/*.*" : "/*.a3d");
    WIN32_FIND_DATAA found{};
    HANDLE search = pak_find_first_file(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = found.cFileName;
        // The folder's own and parent entries are skipped; scanning them as subfolders would
        // recurse without end.
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "/" + name;
        // A subfolder is always scanned in animation mode, so publisher/logo/x.png becomes an
        // image entry while publisher/logo/intro/y.a3d becomes an animation entry.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            scan_logo_folder(path, EntryKind::animation);
            continue;
        }
        entries.push_back(Entry{mode, path});
        // Without a group the entry is still queued but is not added to any group for loading.
        if (group)
            group->add_resource(mode == EntryKind::image ? "kit::image" : a3d_animation_resource_type(), path, "");
    } while (pak_find_next_file(search, &found));
    pak_find_close(search);
}

void DefaultLogoScreen::_Impl_::next_logo()
{
    // Consumes entries from the front until one resolves; every failed entry is lost, and an empty
    // list adds no logo.
    while (!entries.empty()) {
        const Entry entry = entries.front();
        entries.pop_front();
        if (entry.kind == EntryKind::image) {
            if (Kit::ImagePtr image = Kit::get_image_resource(entry.path)) {
                owner.add_image_logo(image);
                return;
            }
        } else if (auto animation = get_a3d_animation_resource(entry.path)) {
            owner.add_a3d_logo(animation);
            return;
        }
    }
}

DefaultLogoScreen::DefaultLogoScreen() : impl_(std::make_unique<_Impl_>(*this))
{
    // The group is requested as soon as the screen exists, and the screen's resource group is set
    // to the same name.
    if (auto* manager = screen_group_manager())
        manager->request_group(group_name, logo_priority);
    set_resource_group(group_name);
}

DefaultLogoScreen::~DefaultLogoScreen()
{
    if (auto* manager = screen_group_manager())
        manager->release_group(group_name);
}

void DefaultLogoScreen::start()
{
    // splash2 is queued before splash1, so it comes first.
    impl_->entries.push_back(Entry{EntryKind::image, "fsdata/splash2"});
    impl_->entries.push_back(Entry{EntryKind::image, "fsdata/splash1"});
    auto* manager = screen_group_manager();
    impl_->group = manager ? manager->get_or_create_group(group_name) : nullptr;
    // Resources added by an earlier start are cleared before the scans add new ones.
    if (impl_->group)
        impl_->group->clear_resources();
    impl_->scan_logo_folder("publisher/logo", EntryKind::image);
    // The folder is created only after its scan; a missing folder gives an invalid search handle
    // and so no entries.
    create_directories(std::string_view("publisher/logo/"));
    impl_->scan_logo_folder("data/logo", EntryKind::image);
    if (manager) {
        // The logo group is requested again now that the scans have added resources; the preload
        // groups follow at level 2.
        manager->request_group(group_name, logo_priority);
        for (const std::string& group : impl_->preload_groups)
            manager->request_group(group, preload_priority);
    }
    LogoFaderScreen::start();
}

void DefaultLogoScreen::on_calculate()
{
    // With no manager, or with no preload groups, loaded stays true and the sequence is
    // cancellable.
    bool loaded = true;
    if (auto* manager = screen_group_manager())
        for (const std::string& group : impl_->preload_groups)
            loaded = loaded && manager->is_group_loaded(group);
    set_cancellable(loaded);
    LogoFaderScreen::on_calculate();
}

void DefaultLogoScreen::add_logos() { impl_->next_logo(); }

void DefaultLogoScreen::add_preload_group(const std::string& group) { impl_->preload_groups.insert(group); }

std::vector<std::string> DefaultLogoScreen::entries() const
{
    std::vector<std::string> out;
    for (const Entry& entry : impl_->entries)
        out.push_back((entry.kind == EntryKind::image ? "image:" : "a3d:") + entry.path);
    return out;
}

}  // namespace velto::kit
