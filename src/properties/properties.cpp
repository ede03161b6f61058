/*
 * A named property set owns its properties by name, keeps them in insertion order, and can inherit
 * from base sets. A lookup checks the set's own properties first and then walks its bases depth
 * first. Adding and removing go through private variants whose Edit value tells the manager
 * whether the change is a real edit. A value change is told to the direct updaters, then to the
 * forwarders, then to every inheritor recursively, and only then to the manager. A changed link
 * property relinks the set to a new base and re-announces that base's values.
 */
#include "properties/properties.h"

#include "properties/property_manager.h"
#include "velto/log/log.h"
#include "velto/time/profile.h"

namespace velto::properties {

Properties::Properties(std::string name) : name_(std::move(name)) {}

Property* Properties::own_property(const std::string& name) const
{
    const auto found = properties_.find(name);
    return found == properties_.end() ? nullptr : found->second.get();
}

Property* Properties::property(const std::string& name) const
{
    // A property of the set's own always wins over one of the same name in a base.
    if (Property* own = own_property(name))
        return own;
    if (bases_.empty())
        return nullptr;
    ProfileScope scope("Properties::property.inherited");
    // The visited set starts with this set, so a base that leads back here is never searched a
    // second time.
    std::set<const Properties*> visited{this};
    for (const Properties* base : bases_)
        if (Property* found = base->find_inherited_(name, visited))
            return found;
    return nullptr;
}

// Links never make cycles (link_base refuses them); the visited sets only keep a damaged graph
// from recursing without end.
Property* Properties::find_inherited_(const std::string& name, std::set<const Properties*>& visited) const
{
    // insert fails for a set already searched on this lookup, and that branch ends with nullptr.
    if (!visited.insert(this).second)
        return nullptr;
    if (Property* own = own_property(name))
        return own;
    for (const Properties* base : bases_)
        if (Property* found = base->find_inherited_(name, visited))
            return found;
    return nullptr;
}

// An iterative depth-first walk over bases, starting at this set. It is true when set is this set
// or any base reachable from it. For example, if A has base B, then B->link_base("A") checks
// A->reaches_(B), which is true, so that link is refused.
bool Properties::reaches_(const Properties* set) const
{
    std::set<const Properties*> visited;
    std::vector<const Properties*> pending{this};
    while (!pending.empty()) {
        const Properties* next = pending.back();
        pending.pop_back();
        if (next == set)
            return true;
        if (visited.insert(next).second)
            pending.insert(pending.end(), next->bases_.begin(), next->bases_.end());
    }
    return false;
}

void Properties::add_property(const PropertyPtr& property) { add_property_(property, Edit::real); }

void Properties::add_property_(const PropertyPtr& property, Edit edit)
{
    const bool marks = edit == Edit::real;
    const auto present = properties_.find(property->name());
    if (present != properties_.end() && present->second != property) {
        // One property per name: the earlier one leaves the set (and its order list) first.
        const PropertyPtr earlier = present->second;
        if (manager_)
            manager_->property_removed(earlier.get(), marks);
        order_.remove(earlier.get());
        earlier->owner_ = nullptr;
        earlier->stop_forwarding_(true);
    } else if (present != properties_.end()) {
        // The same property object is already present under its name, so adding it again changes
        // nothing and notifies no one.
        return;
    }
    property->owner_ = this;
    properties_[property->name()] = property;
    // order_ keeps insertion order, so a property that replaces another of the same name goes to
    // the end of the list.
    order_.push_back(property.get());
    if (manager_)
        manager_->property_added(property.get(), marks);
}

void Properties::remove_property(const std::string& name) { remove_property_(name, Edit::real); }

void Properties::remove_property_(const std::string& name, Edit edit)
{
    const auto found = properties_.find(name);
    if (found == properties_.end())
        return;
    const PropertyPtr removed = found->second;
    // Listeners still see the property in its set.
    if (manager_)
        manager_->property_removed(removed.get(), edit == Edit::real);
    order_.remove(removed.get());
    // A property_removed listener may have changed the map, so the entry is looked up again and
    // erased only if it still holds the removed property.
    const auto again = properties_.find(name);
    if (again != properties_.end() && again->second == removed)
        properties_.erase(again);
    removed->owner_ = nullptr;
    // Updaters subscribed under this name go along with the property.
    updaters_.erase(name);
    // A removed property forwards no more: its registration with the target's set goes.
    removed->stop_forwarding_(true);
}

Properties* Properties::link_base(const std::string& name)
{
    // A name that is already linked returns its base without checking for a cycle again.
    const auto linked = bases_by_name_.find(name);
    if (linked != bases_by_name_.end())
        return linked->second;
    // Without a manager, or when the manager has no set of that name, nothing is linked and the
    // call returns nullptr.
    Properties* base = manager_ ? manager_->properties(name) : nullptr;
    if (!base)
        return nullptr;
    if (base->reaches_(this)) {
        log_line(warning_log, "Property set \"") << base->name() << "\" is not linked as a base of \"" << name_
                                                 << "\": the sets would inherit from themselves" << std::endl;
        return nullptr;
    }
    bases_.insert(base);
    bases_by_name_[name] = base;
    base->inheritors_.insert(this);
    return base;
}

Properties* Properties::unlink_base(const std::string& name)
{
    const auto linked = bases_by_name_.find(name);
    // An unknown name returns nullptr and leaves the set's links unchanged.
    if (linked == bases_by_name_.end())
        return nullptr;
    Properties* base = linked->second;
    bases_by_name_.erase(linked);
    bases_.erase(base);
    base->inheritors_.erase(this);
    return base;
}

namespace {

template <class Entries, class Each>
void for_each_updater(const Entries& entries, Each each)
{
    for (const auto& entry : entries)
        for (const PropertyValueUpdaterPtr& updater : entry.second)
            each(updater);
}

}  // namespace

void Properties::on_property_value_change(Property* changed, const std::string& old_value)
{
    ProfileScope scope("Properties::on_property_value_change");
    const std::string value = changed->value();
    auto tell = [&value](const PropertyValueUpdaterPtr& updater) {
        if (updater)
            updater->update(value);
    };
    // Copies: an updater may subscribe or unsubscribe while it is told.
    if (const auto direct = updaters_.find(changed->name()); direct != updaters_.end()) {
        const HolderUpdaters holders = direct->second;
        for_each_updater(holders, tell);
    }
    if (const auto forwarded = forwarders_.find(changed->name()); forwarded != forwarders_.end()) {
        const HolderForwarders holders = forwarded->second;
        for (const auto& holder : holders)
            for_each_updater(holder.second, tell);
    }
    // A link property of this set names its base: the set now inherits from the new base, whose
    // own values reach this set's subscribers through its inheritors. (Re-announced values come
    // with themselves as the old value and link nothing anew.)
    if (changed->is_link() && changed->owner() == this && old_value != value) {
        // The old name is unlinked first, so a failed link (an unknown set or a cycle) leaves the
        // set with no base under this link.
        unlink_base(old_value);
        if (Properties* base = link_base(value)) {
            // The loop iterates a copy of the base's order list, so properties added or removed
            // while values are told do not disturb it.
            const std::list<Property*> base_properties = base->order_;
            for (Property* property : base_properties)
                base->on_property_value_change(property, property->value());
        }
    }
    // Each inheritor tells its own updaters and forwarders for this name, then passes the change
    // on to its own inheritors. An inherited link property never relinks an inheritor, because
    // changed->owner() is not the inheritor.
    const std::set<Properties*> inheritors = inheritors_;
    for (Properties* inheritor : inheritors)
        inheritor->on_property_value_change(changed, old_value);
    // The manager hears of the change only after the whole inheritor tree has been told.
    if (manager_)
        manager_->property_changed(changed);
}

}  // namespace velto::properties
