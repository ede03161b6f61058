/*
 * Implements typed reads over one set of a manager. Each read goes through find_or_add_property,
 * which creates a missing property with the default value and links it to the parent holder's
 * property of the same name. The same method files any updater either in the set's updaters map,
 * in the parent set's forwarders map, or, for a holder with an origin, in the origin's set. The
 * destructor takes out each of these registrations and then leaves the manager. A holder whose set
 * the manager dropped answers its defaults.
 */
#include "properties/property_holder.h"

#include "properties/property_manager.h"
#include "properties/property_view.h"

#include <cstdlib>
#include <sstream>

namespace velto::properties {

namespace {

// name() returns a reference, so a holder without a set needs a static empty string to return.
const std::string no_name;

template <class T>
std::string stream_text(T value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

}  // namespace

PropertyHolder::PropertyHolder(PropertyManager* manager, const std::string& path)
    : manager_(manager), set_(manager->find_or_create_properties(path))
{
    manager_->add_holder(this);
}

PropertyHolder::PropertyHolder(PropertyManager* manager, PropertyHolder* origin, Properties* set)
    : manager_(manager), set_(set), origin_(origin)
{
    manager_->add_holder(this);
}

PropertyHolder::~PropertyHolder()
{
    // Only a holder without an origin files updaters under its own set and its own key. Erasing by
    // key drops all of its lists, and a name left without lists is erased too.
    if (set_ && !origin_) {
        auto& updaters = set_->updaters();
        for (auto by_name = updaters.begin(); by_name != updaters.end();) {
            by_name->second.erase(this);
            by_name = by_name->second.empty() ? updaters.erase(by_name) : std::next(by_name);
        }
    }
    // The updaters placed in the parent's forwarders go first, then the registrations kept in this
    // holder's own set.
    drop_forwarded_updaters_();
    if (set_)
        remove_forwarders_();
    // Releasing the parent's shared pointer may end the parent holder here.
    parent_holder_.reset();
    if (manager_)
        manager_->remove_holder(this);
}

const std::string& PropertyHolder::name() const { return set_ ? set_->name() : no_name; }

void PropertyHolder::detach_set_()
{
    // Entries stay in the map; clearing target_holder_ makes a later stop_forwarding_ skip the
    // lookup through this holder.
    for (auto& by_name : set_->forwarders()) {
        const auto mine = by_name.second.find(this);
        if (mine == by_name.second.end())
            continue;
        for (const auto& forwarding : mine->second)
            if (forwarding.first->target_holder_ == this)
                forwarding.first->target_holder_ = nullptr;
    }
    set_ = nullptr;
}

void PropertyHolder::drop_forwarded_updaters_()
{
    // When the parent has no set, the records are simply dropped.
    Properties* parent_set = parent_holder_ ? parent_holder_->properties() : nullptr;
    if (parent_set) {
        auto& forwarders = parent_set->forwarders();
        for (const ForwardedUpdater& record : forwarded_updaters_) {
            const auto by_name = forwarders.find(record.name);
            if (by_name == forwarders.end())
                continue;
            const auto by_holder = by_name->second.find(parent_holder_.get());
            if (by_holder == by_name->second.end())
                continue;
            // list::remove takes out every copy of that updater pointer in the entry.
            const auto entry = by_holder->second.find(record.forwarding);
            if (entry != by_holder->second.end())
                entry->second.remove(record.updater);
        }
    }
    forwarded_updaters_.clear();
}

void PropertyHolder::remove_forwarders_()
{
    // Removing a property runs stop_forwarding_, which erases entries of the map walked here, so
    // the properties are gathered first and held by shared pointers.
    std::vector<PropertyPtr> forwarding;
    for (const auto& by_name : set_->forwarders()) {
        const auto mine = by_name.second.find(this);
        if (mine == by_name.second.end())
            continue;
        for (const auto& entry : mine->second)
            if (entry.first->target_holder_ == this && entry.first->owner())
                forwarding.push_back(entry.first->shared_from_this());
    }
    // Removing a forwarding property also ends its registration here.
    for (const PropertyPtr& property : forwarding)
        if (Properties* owner = property->owner())
            owner->remove_property_(property->name(), Properties::Edit::default_value);
    // Whatever is still filed under this holder, such as entries whose property has no owner, goes
    // at once.
    auto& forwarders = set_->forwarders();
    for (auto by_name = forwarders.begin(); by_name != forwarders.end();) {
        by_name->second.erase(this);
        by_name = by_name->second.empty() ? forwarders.erase(by_name) : std::next(by_name);
    }
}

Property* PropertyHolder::find_or_add_property(const std::string& name, const std::string& default_value,
                                               const PropertyValueUpdaterPtr& updater)
{
    // The lookup includes bases, so an inherited property satisfies the read and nothing is
    // created.
    Property* property = set_->property(name);
    if (!property) {
        PropertyPtr created(new Property(name, default_value));
        Properties* parent_set = parent_holder_ ? parent_holder_->properties() : nullptr;
        // The new property keeps the default as its own value, which comes back when forwarding
        // ends without keep_value.
        if (Property* target = parent_set ? parent_set->property(name) : nullptr) {
            created->forward_to_(target, parent_holder_.get());
            // operator[] creates the registration even without an updater, so stop_forwarding_
            // later finds an entry to erase.
            auto& updaters = parent_set->forwarders()[name][parent_holder_.get()][created.get()];
            if (updater) {
                updaters.push_back(updater);
                forwarded_updaters_.push_back({name, created.get(), updater});
            }
        }
        // Created as a default, so the manager does not count the creation as an edit.
        set_->add_property_(created, Properties::Edit::default_value);
        property = created.get();
    }
    // With an origin, the origin's set also gets the property with the default, and the updater is
    // filed there under the origin, so changes in that set reach it.
    if (origin_) {
        if (Properties* origin_set = origin_->properties()) {
            if (!origin_set->property(name))
                origin_set->add_property_(PropertyPtr(new Property(name, default_value)),
                                          Properties::Edit::default_value);
            if (updater)
                origin_set->updaters()[name][origin_].push_back(updater);
        }
    } else if (updater) {
        // Each read with an updater appends it, so the same updater passed twice is called twice
        // per change.
        set_->updaters()[name][this].push_back(updater);
    }
    return property;
}

void PropertyHolder::record_view_(const std::string& name, const char* kind) const
{
    if (property_view_registry)
        property_view_registry->add(this->name(), name, make_property_view(kind));
}

std::string PropertyHolder::string_value(const std::string& name, const std::string& default_value,
                                         const PropertyValueUpdaterPtr& updater)
{
    if (!set_)
        return default_value;
    const Property* property = find_or_add_property(name, default_value, updater);
    // The updater hears the current effective value at once, before the read returns.
    const std::string value = property->value();
    if (updater)
        updater->update(value);
    record_view_(name, "string");
    return value;
}

namespace {

// The typed readers: the default as text, the value read back by the kind's rule.
template <class T, class Convert>
T typed_value(PropertyHolder& holder, const std::string& name, T default_value, const std::string& default_text,
              const PropertyValueUpdaterPtr& updater, Convert convert)
{
    // Without a set, the typed default comes back unconverted.
    if (!holder.properties())
        return default_value;
    return convert(holder.string_value(name, default_text, updater));
}

}  // namespace

bool PropertyHolder::bool_value(const std::string& name, bool default_value, const PropertyValueUpdaterPtr& updater)
{
    // The default is stored as "true" or "false", so reading it back gives the default; "True" or
    // "1" read as false.
    const bool value = typed_value(*this, name, default_value, default_value ? "true" : "false", updater,
                                   [](const std::string& text) { return text == "true"; });
    if (set_)
        record_view_(name, "bool");
    return value;
}

int PropertyHolder::int_value(const std::string& name, int default_value, const PropertyValueUpdaterPtr& updater)
{
    // "12px" reads 12 and "px" reads 0.
    const int value = typed_value(*this, name, default_value, stream_text(default_value), updater,
                                  [](const std::string& text) { return std::atoi(text.c_str()); });
    if (set_)
        record_view_(name, "integer");
    return value;
}

float PropertyHolder::float_value(const std::string& name, float default_value, const PropertyValueUpdaterPtr& updater)
{
    const float value = typed_value(
        *this, name, default_value, stream_text(default_value), updater,
        [](const std::string& text) { return static_cast<float>(std::strtod(text.c_str(), nullptr)); });
    if (set_)
        record_view_(name, "float");
    return value;
}

Properties* PropertyHolder::base_properties(const std::string& name, const std::string& default_value)
{
    if (!set_)
        return nullptr;
    // set_ is checked again because the read runs a virtual call and the updater.
    const std::string base_name = string_value(name, default_value);
    if (!set_)
        return nullptr;
    // Only an own property is marked as a link; an inherited property of that name stays as it is.
    if (Property* own = set_->own_property(name))
        own->set_link(true);
    return set_->link_base(base_name);
}

Properties* PropertyHolder::base_properties_or_create(const std::string& name, const std::string& default_value)
{
    if (!set_)
        return nullptr;
    if (Properties* base = base_properties(name, default_value))
        return base;
    if (!set_)
        return nullptr;
    // The effective value of the link names the path; without the property, the default does.
    const Property* link = set_->property(name);
    const std::string path = link ? link->value() : default_value;
    // create_properties registers without marking the manager modified. When the path names this
    // same set, the second read still returns null.
    if (manager_ && !manager_->properties(path))
        manager_->create_properties(path);
    return base_properties(name, default_value);
}

}  // namespace velto::properties
