/*
 * Implements a property's effective value and its forwarding link. Reading follows the target
 * chain to the last property and returns that one's own value. Setting a different value ends the
 * link and reports the change to the owner set, which passes it on. A holder makes the link
 * through forward_to_, and stop_forwarding_ undoes it, taking out the registration the holder made
 * in its set's forwarders map.
 */
#include "properties/property.h"

#include "properties/properties.h"
#include "properties/property_holder.h"
#include "properties/property_manager.h"

namespace velto::properties {

Property::Property(std::string name, std::string value) : name_(std::move(name)), value_(std::move(value)) {}

// A destroyed property takes its registration out of the holder's set, so no forwarders entry
// names it afterwards.
Property::~Property() { stop_forwarding_(false); }

const std::string& Property::value() const
{
    // With a forwarding to b and b forwarding to c, the result is c's own value_.
    const Property* p = this;
    while (p->target_)
        p = p->target_.get();
    return p->value_;
}

void Property::set_value(const std::string& text)
{
    // The comparison is with the effective value: when the target holds "4", set_value("4")
    // returns here and forwarding goes on.
    const std::string old_value = value();
    if (text == old_value)
        return;
    // Forwarding ends before the own value is written; otherwise value() would still show the
    // target's value.
    stop_forwarding_(false);
    value_ = text;
    // A property outside any set tells no one about the change.
    if (owner_)
        owner_->on_property_value_change(this, old_value);
}

void Property::set_not_saved(bool not_saved)
{
    // The manager is marked modified even when the flag is already at that value.
    not_saved_ = not_saved;
    if (owner_ && owner_->manager())
        owner_->manager()->mark_modified();
}

void Property::forward_to_(Property* target, PropertyHolder* holder)
{
    // shared_from_this needs a target that is held by a shared pointer; holding it keeps the
    // target alive.
    target_ = target->shared_from_this();
    target_holder_ = holder;
}

void Property::stop_forwarding_(bool keep_value)
{
    if (!target_)
        return;
    if (keep_value)
        value_ = value();
    // The registration lives in the target holder's set, which is the target's owner unless the
    // target was found in one of that set's bases.
    if (Properties* registry = target_holder_ ? target_holder_->properties() : nullptr) {
        // The entry of this property goes, then the holder's map and the name's map when they are
        // left empty.
        auto& forwarders = registry->forwarders();
        const auto by_name = forwarders.find(name_);
        if (by_name != forwarders.end()) {
            const auto by_holder = by_name->second.find(target_holder_);
            if (by_holder != by_name->second.end()) {
                by_holder->second.erase(this);
                if (by_holder->second.empty())
                    by_name->second.erase(by_holder);
            }
            if (by_name->second.empty())
                forwarders.erase(by_name);
        }
    }
    target_.reset();
    target_holder_ = nullptr;
}

}  // namespace velto::properties
