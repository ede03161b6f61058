/*
 * Keeps the registry of sets by path, the live holders, the listeners and the file held open
 * between load and save. operation_lock_ orders loads, saves and registrations, while sets_lock_
 * and holders_lock_ guard their containers only briefly. Registering or removing a set tells the
 * listeners, detaches the holders and unlinks the inheritance, so no holder or set keeps a pointer
 * into a dropped set. Edits set modified_, and load and save clear it; save writes only when it
 * was set.
 */
#include "properties/property_manager.h"

#include "properties/property_holder.h"
#include "velto/time/profile.h"

#include <vector>

namespace velto::properties {

PropertyManager::PropertyManager() = default;

PropertyManager::~PropertyManager()
{
    // The file is released first, then holders are detached, and the sets go last.
    let_file_go_();
    {
        // Holders that outlive their manager answer their defaults and no longer call it.
        platform::CriticalSectionGuard guard(holders_lock_);
        // Each holder is detached and loses its manager pointer, so its destructor no longer calls
        // remove_holder.
        for (PropertyHolder* holder : holders_) {
            if (holder->set_)
                holder->detach_set_();
            holder->manager_ = nullptr;
        }
    }
    platform::CriticalSectionGuard guard(sets_lock_);
    sets_.clear();
}

void PropertyManager::read_file(const char*) {}
void PropertyManager::write_file(const char*) {}

bool PropertyManager::holds_file() const
{
    platform::CriticalSectionGuard guard(operation_lock_);
    return file_ != platform::invalid_file;
}

void PropertyManager::hold_file_()
{
    // The file is reopened only when close_file has not released it and a name is known; it stays
    // open for reading between operations.
    if (!file_released_ && file_ == platform::invalid_file && !file_name_.empty())
        file_ = platform::open_file_held_for_reading(file_name_.c_str());
}

void PropertyManager::let_file_go_()
{
    if (file_ != platform::invalid_file)
        platform::close_file(file_);
    file_ = platform::invalid_file;
}

void PropertyManager::load(const std::string& file_name)
{
    ProfileScope scope("PropertyManager::load");
    platform::CriticalSectionGuard operation(operation_lock_);
    let_file_go_();
    file_name_ = file_name;
    // The old sets are swapped out under sets_lock_ and their holders are detached. No removal
    // events are sent, and the links among the dropped sets stay as they were.
    std::map<std::string, PropertiesPtr> dropped;
    {
        platform::CriticalSectionGuard guard(sets_lock_);
        dropped.swap(sets_);
    }
    {
        // No holder keeps a set that the manager no longer has.
        platform::CriticalSectionGuard guard(holders_lock_);
        for (PropertyHolder* holder : holders_)
            if (holder->set_ && holder->set_->manager_ == this)
                holder->detach_set_();
    }
    for (auto& entry : dropped)
        entry.second->manager_ = nullptr;
    dropped.clear();
    // modified_ is cleared whether or not reading fails; on failure the exception goes on and the
    // file is not held again.
    try {
        read_file(file_name.c_str());
    } catch (...) {
        modified_ = false;
        throw;
    }
    modified_ = false;
    hold_file_();
}

void PropertyManager::save()
{
    ProfileScope scope("PropertyManager::save");
    // The flag is cleared before writing, so edits made during the write mark the manager for the
    // next save. When the file is released or has no name, the flag is still cleared and nothing
    // is written.
    const bool was_modified = modified_.exchange(false);
    if (file_released_ || !was_modified)
        return;
    platform::CriticalSectionGuard operation(operation_lock_);
    if (file_name_.empty())
        return;
    // The held file is closed before writing and opened again afterwards.
    let_file_go_();
    write_file(file_name_.c_str());
    hold_file_();
}

void PropertyManager::close_file()
{
    platform::CriticalSectionGuard operation(operation_lock_);
    // The release lasts: hold_file_ and save do nothing after it.
    file_released_ = true;
    let_file_go_();
}

Properties* PropertyManager::properties(const std::string& path)
{
    platform::CriticalSectionGuard guard(sets_lock_);
    const auto found = sets_.find(path);
    return found == sets_.end() ? nullptr : found->second.get();
}

std::map<std::string, PropertiesPtr> PropertyManager::property_sets() const
{
    platform::CriticalSectionGuard guard(sets_lock_);
    return sets_;
}

Properties* PropertyManager::create_properties(const std::string& path)
{
    PropertiesPtr set(new Properties(path));
    register_(set, false);
    return set.get();
}

Properties* PropertyManager::find_or_create_properties(const std::string& path)
{
    platform::CriticalSectionGuard operation(operation_lock_);
    // The lock covers both the lookup and the creation, so no other registration of the path can
    // fall between them.
    if (Properties* present = properties(path))
        return present;
    return create_properties(path);
}

void PropertyManager::add_properties(const PropertiesPtr& set) { register_(set, true); }

void PropertyManager::register_(const PropertiesPtr& set, bool marks)
{
    platform::CriticalSectionGuard operation(operation_lock_);
    // A set coming from another manager is removed there first. An earlier set of the same path is
    // then removed here with events and marks modified_, even when marks is false.
    if (set->manager_)
        set->manager_->remove_properties(set->name());
    // Another set of the path goes as a removal does, so that no holder or inheritor keeps it.
    remove_properties(set->name());
    {
        platform::CriticalSectionGuard guard(sets_lock_);
        sets_[set->name()] = set;
    }
    set->manager_ = this;
    if (marks)
        modified_ = true;
    tell_(&PropertyManagerEvents::on_properties_added, set.get());
}

void PropertyManager::remove_properties(const std::string& path)
{
    platform::CriticalSectionGuard operation(operation_lock_);
    PropertiesPtr set;
    {
        platform::CriticalSectionGuard guard(sets_lock_);
        const auto found = sets_.find(path);
        if (found == sets_.end())
            return;
        set = found->second;
        sets_.erase(found);
    }
    tell_(&PropertyManagerEvents::on_properties_removed, set.get());
    {
        platform::CriticalSectionGuard guard(holders_lock_);
        for (PropertyHolder* holder : holders_)
            if (holder->set_ == set.get())
                holder->detach_set_();
    }
    // Each inheritor is unlinked by the name it used for this set; without such a name, both link
    // sets are edited directly.
    while (!set->inheritors_.empty()) {
        Properties* inheritor = *set->inheritors_.begin();
        const std::string* linked_as = nullptr;
        for (const auto& base : inheritor->bases_by_name_)
            if (base.second == set.get())
                linked_as = &base.first;
        if (linked_as) {
            inheritor->unlink_base(std::string(*linked_as));
        } else {
            inheritor->bases_.erase(set.get());
            set->inheritors_.erase(inheritor);
        }
    }
    // Then the set's own bases are unlinked one by one.
    while (!set->bases_by_name_.empty())
        set->unlink_base(set->bases_by_name_.begin()->first);
    set->manager_ = nullptr;
    modified_ = true;
}

void PropertyManager::add_listener(PropertyManagerEvents* listener) { listeners_.insert(listener); }
void PropertyManager::remove_listener(PropertyManagerEvents* listener) { listeners_.erase(listener); }

void PropertyManager::add_holder(PropertyHolder* holder)
{
    {
        platform::CriticalSectionGuard guard(holders_lock_);
        holders_.insert(holder);
    }
    tell_(&PropertyManagerEvents::on_holder_added, holder);
}

void PropertyManager::remove_holder(PropertyHolder* holder)
{
    {
        platform::CriticalSectionGuard guard(holders_lock_);
        holders_.erase(holder);
    }
    tell_(&PropertyManagerEvents::on_holder_removed, holder);
}

std::size_t PropertyManager::holder_count() const
{
    platform::CriticalSectionGuard guard(holders_lock_);
    return holders_.size();
}

std::set<PropertyHolder*> PropertyManager::holders() const
{
    platform::CriticalSectionGuard guard(holders_lock_);
    return holders_;
}

template <class Event, class Arg>
void PropertyManager::tell_(Event event, Arg* arg)
{
    // A copy: a listener may leave while it is told.
    const std::vector<PropertyManagerEvents*> listeners(listeners_.begin(), listeners_.end());
    for (PropertyManagerEvents* listener : listeners)
        (listener->*event)(arg);
}

void PropertyManager::property_added(Property* property, bool marks)
{
    tell_(&PropertyManagerEvents::on_property_added, property);
    if (marks)
        modified_ = true;
}

void PropertyManager::property_removed(Property* property, bool marks)
{
    tell_(&PropertyManagerEvents::on_property_removed, property);
    if (marks)
        modified_ = true;
}

void PropertyManager::property_changed(Property* property)
{
    tell_(&PropertyManagerEvents::on_property_changed, property);
    // A value change always counts as an edit, unlike additions and removals.
    modified_ = true;
}

}  // namespace velto::properties
