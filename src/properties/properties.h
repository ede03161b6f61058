#pragma once
// A property set: the named properties of one path (usually a control's or screen's skin path),
// registered with a property manager. A set inherits the properties of its bases, which link
// properties name; a change of a property reaches, in this order, the set's direct subscribers,
// the properties of other sets that forward to it, the subscribers of a newly linked base's
// values, the inheriting sets, and the manager's listeners.
#include "properties/property.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <map>
#include <set>
#include <string>

namespace velto::properties {

class PropertyManager;

class Properties {
public:
    using UpdaterList = std::list<PropertyValueUpdaterPtr>;
    using HolderUpdaters = std::map<PropertyHolder*, UpdaterList>;
    using ForwardingProperties = std::map<Property*, UpdaterList>;
    using HolderForwarders = std::map<PropertyHolder*, ForwardingProperties>;

    explicit Properties(std::string name);
    Properties(const Properties&) = delete;
    Properties& operator=(const Properties&) = delete;

    const std::string& name() const { return name_; }
    PropertyManager* manager() const { return manager_; }

    // Own properties first, then each base depth first; null when absent.
    Property* property(const std::string& name) const;
    // The set's own property of that name, without inheritance.
    Property* own_property(const std::string& name) const;
    // Adds (or replaces the own property of the same name) and marks the manager modified.
    void add_property(const PropertyPtr& property);
    // Removes the own property of that name and the direct subscriptions under the name.
    void remove_property(const std::string& name);
    const std::list<Property*>& property_list() const { return order_; }

    // The base linked under that name, linking the registered set of that path when it is not
    // yet; null when there is none, or when linking it would make a set its own base.
    Properties* link_base(const std::string& name);
    Properties* unlink_base(const std::string& name);
    const std::set<Properties*>& bases() const { return bases_; }
    const std::set<Properties*>& inheritors() const { return inheritors_; }

    void on_property_value_change(Property* changed, const std::string& old_value);

    // Direct subscribers and forwarding registrations, for holders.
    std::map<std::string, HolderUpdaters>& updaters() { return updaters_; }
    std::map<std::string, HolderForwarders>& forwarders() { return forwarders_; }

private:
    friend class PropertyManager;
    friend class PropertyHolder;

    // How an addition or removal counts for the manager: a default a holder creates, or the
    // forwarding property that a holder's end takes away, is no edit of the file.
    enum class Edit { real, default_value };
    void add_property_(const PropertyPtr& property, Edit edit);
    void remove_property_(const std::string& name, Edit edit);
    Property* find_inherited_(const std::string& name, std::set<const Properties*>& visited) const;
    bool reaches_(const Properties* set) const;

    PropertyManager* manager_ = nullptr;
    std::string name_;
    std::map<std::string, PropertyPtr> properties_;
    std::list<Property*> order_;
    std::set<Properties*> bases_;
    std::map<std::string, Properties*> bases_by_name_;
    std::set<Properties*> inheritors_;
    std::map<std::string, HolderUpdaters> updaters_;
    std::map<std::string, HolderForwarders> forwarders_;
};

using PropertiesPtr = boost::shared_ptr<Properties>;

}  // namespace velto::properties
