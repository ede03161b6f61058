/*
 * Keeps each registered manager under its id, maps file names back to ids, and holds every manager
 * that is registered and not unregistered in a list, which keeps a replaced one alive. The single
 * selecter sits in a static shared pointer that the free functions read, and they answer null
 * while it is empty. move_property restores both managers' modified flags after its move.
 */
#include "velto/kit/dev/property_manager_selecter.h"

#include "properties/properties.h"
#include "velto/kit/dev/property_wnd.h"
#include "velto/time/profile.h"

#include <map>

namespace velto::kit {

const char* const common_property_manager_id = "common_property_manager_id";
const char* const lang_property_manager_id = "lang_property_manager_id";

struct PropertyManagerSelecter::_Impl_ {
    // Each manager created here, in registration order; entries keeps only the latest one per id.
    std::list<KitPropertyManagerPtr> manager_list;
    std::map<std::string, KitPropertyManagerPtr> entries;
    // A file registered twice maps to its last id.
    std::map<std::string, std::string> ids_by_file;
};

namespace {

PropertyManagerSelecterPtr& selecter_slot()
{
    static PropertyManagerSelecterPtr selecter;
    return selecter;
}

}  // namespace

properties::PropertyManager* fallback_property_manager()
{
    static properties::PropertyManager fallback;
    // Closed on every call, so the manager handed out holds no file.
    fallback.close_file();
    return &fallback;
}

PropertyManagerSelecter::PropertyManagerSelecter() : impl_(std::make_unique<_Impl_>()) {}

PropertyManagerSelecter::~PropertyManagerSelecter()
{
    ProfileScope scope("~PropertyManagerSelecter");
    impl_->entries.clear();
    impl_->manager_list.clear();
    impl_->ids_by_file.clear();
}

void PropertyManagerSelecter::register_property_manager(std::string id, const std::string& file)
{
    ProfileScope scope("PropertyManagerSelecter::register_property_manager");
    KitPropertyManagerPtr manager(new KitPropertyManager);
    // Loaded before anything is stored, so a parse error thrown here leaves the maps and the
    // property window untouched.
    manager->load(file);
    impl_->entries[id] = manager;
    impl_->ids_by_file[file] = id;
    impl_->manager_list.push_back(manager);
    PropertyWnd::instance()->add_property_manager(manager.get());
}

void PropertyManagerSelecter::unregister_property_manager(std::string id)
{
    ProfileScope scope("PropertyManagerSelecter::unregister_property_manager");
    const auto entry = impl_->entries.find(id);
    if (entry != impl_->entries.end()) {
        KitPropertyManagerPtr manager = entry->second;
        PropertyWnd::instance()->remove_property_manager(manager.get());
        impl_->entries.erase(entry);
        for (auto it = impl_->manager_list.begin(); it != impl_->manager_list.end(); ++it) {
            if (*it == manager) {
                impl_->manager_list.erase(it);
                break;
            }
        }
        // The last owner: the manager saves its edits here.
        manager.reset();
    }
    // Runs even when the id had no manager, and erases only the first file entry that maps to the
    // id.
    for (auto it = impl_->ids_by_file.begin(); it != impl_->ids_by_file.end(); ++it) {
        if (it->second == id) {
            impl_->ids_by_file.erase(it);
            break;
        }
    }
}

properties::PropertyManager* PropertyManagerSelecter::property_manager(std::string id) const
{
    const auto entry = impl_->entries.find(id);
    if (entry != impl_->entries.end())
        return entry->second.get();
    // Example: "" gives the fallback manager; an id nobody registered gives null.
    return id.empty() ? fallback_property_manager() : nullptr;
}

std::string PropertyManagerSelecter::id_of_file(const std::string& file) const
{
    const auto found = impl_->ids_by_file.find(file);
    return found == impl_->ids_by_file.end() ? std::string() : found->second;
}

// Filled from entries, not from the list, so a replaced manager is left out and the order is the
// map's id order.
void PropertyManagerSelecter::managers(std::list<KitPropertyManagerPtr>& out) const
{
    out.clear();
    for (const auto& entry : impl_->entries)
        out.push_back(entry.second);
}

void set_property_manager_selecter(const PropertyManagerSelecterPtr& selecter)
{
    // Swapped out first, so that the old selecter's managers save while the new one is in place.
    PropertyManagerSelecterPtr previous = selecter;
    // previous now holds the old selecter and drops it at the end of this call, at which point its
    // destructor runs if nobody else holds it.
    selecter_slot().swap(previous);
}

PropertyManagerSelecter* property_manager_selecter() { return selecter_slot().get(); }

properties::PropertyManager* property_manager(const std::string& id)
{
    PropertyManagerSelecter* selecter = property_manager_selecter();
    return selecter ? selecter->property_manager(id) : nullptr;
}

properties::PropertyManager* common_property_manager() { return property_manager(common_property_manager_id); }
properties::PropertyManager* lang_property_manager() { return property_manager(lang_property_manager_id); }

properties::PropertyManager* common_or_lang_property_manager(bool common)
{
    return common ? common_property_manager() : lang_property_manager();
}

namespace {

// Keeps a manager's need of a save as it was before a reorganisation.
class KeepModified {
public:
    explicit KeepModified(properties::PropertyManager* manager) : manager_(manager), was_(manager->modified()) {}
    ~KeepModified()
    {
        // Only clears: a manager that needed a save before still needs one.
        if (!was_)
            manager_->clear_modified();
    }
    KeepModified(const KeepModified&) = delete;
    KeepModified& operator=(const KeepModified&) = delete;

private:
    properties::PropertyManager* manager_;
    bool was_;
};

}  // namespace

void move_property(const std::string& path, const std::string& name, bool to_common)
{
    properties::PropertyManager* source = common_or_lang_property_manager(!to_common);
    properties::PropertyManager* target = common_or_lang_property_manager(to_common);
    // With no selecter or with an unregistered manager, a pointer is null and nothing moves.
    if (!source || !target || source == target)
        return;
    properties::Properties* from = source->properties(path);
    if (!from)
        return;
    properties::Property* property = from->property(name);
    if (!property)
        return;
    // Copied before the property is removed from its set.
    const std::string value = property->value();
    // Made after the early returns, so they read the flags as they were before the move. They are
    // destroyed after the add, which leaves each flag as it began.
    KeepModified keep_source(source);
    KeepModified keep_target(target);
    from->remove_property(name);
    // A set left empty is removed from the source manager; a set with other properties stays.
    if (from->property_list().empty())
        source->remove_properties(path);
    properties::Properties* to = target->find_or_create_properties(path);
    // A property already in the target wins; the copied value is dropped, though the source has
    // already lost its copy.
    if (!to->property(name))
        to->add_property(properties::PropertyPtr(new properties::Property(name, value)));
}

}  // namespace velto::kit
