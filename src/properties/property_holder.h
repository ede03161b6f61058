#pragma once
// The read side of the property system: one path's properties with typed access and defaults.
// The first read of a name creates the property in the set with the default as its value (so
// that the live editor can show and change it), forwarding to the same-named property of the
// parent holder when there is one; an updater given with a read hears the value at once and on
// every later change.
#include "properties/properties.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace velto::properties {

class PropertyManager;

class PropertyHolder {
public:
    // The manager's set of the path, created when missing.
    PropertyHolder(PropertyManager* manager, const std::string& path);
    // A holder over a base set reached through origin.
    PropertyHolder(PropertyManager* manager, PropertyHolder* origin, Properties* set);
    virtual ~PropertyHolder();
    PropertyHolder(const PropertyHolder&) = delete;
    PropertyHolder& operator=(const PropertyHolder&) = delete;

    Properties* properties() const { return set_; }
    PropertyManager* manager() const { return manager_; }
    PropertyHolder* origin() const { return origin_; }
    // The set's path; empty without a set.
    const std::string& name() const;

    virtual std::string string_value(const std::string& name, const std::string& default_value,
                                     const PropertyValueUpdaterPtr& updater = PropertyValueUpdaterPtr());
    // True exactly for the text "true".
    bool bool_value(const std::string& name, bool default_value,
                    const PropertyValueUpdaterPtr& updater = PropertyValueUpdaterPtr());
    // The C library's reading: leading digits count, no digits give 0.
    int int_value(const std::string& name, int default_value,
                  const PropertyValueUpdaterPtr& updater = PropertyValueUpdaterPtr());
    float float_value(const std::string& name, float default_value,
                      const PropertyValueUpdaterPtr& updater = PropertyValueUpdaterPtr());

    void set_parent_holder(const boost::shared_ptr<PropertyHolder>& parent) { parent_holder_ = parent; }
    const boost::shared_ptr<PropertyHolder>& parent_holder() const { return parent_holder_; }

    // The base set named by the property (linked from now on); null when no such set exists.
    Properties* base_properties(const std::string& name, const std::string& default_value);
    // The same, creating an empty set of that path when there is none.
    Properties* base_properties_or_create(const std::string& name, const std::string& default_value);

protected:
    Property* find_or_add_property(const std::string& name, const std::string& default_value,
                                   const PropertyValueUpdaterPtr& updater);

private:
    friend class PropertyManager;

    // An updater this holder appended to a forwarding registration in the parent holder's set;
    // taken out again when this holder ends, so that no one calls into its dead owner.
    struct ForwardedUpdater {
        std::string name;
        Property* forwarding;
        PropertyValueUpdaterPtr updater;
    };

    // The manager dropped the set: properties forwarding through this holder keep their target
    // but no longer name the holder, and every reader answers its default from now on.
    void detach_set_();
    void record_view_(const std::string& name, const char* kind) const;
    void drop_forwarded_updaters_();
    void remove_forwarders_();

    PropertyManager* manager_;
    boost::shared_ptr<PropertyHolder> parent_holder_;
    Properties* set_ = nullptr;
    PropertyHolder* origin_ = nullptr;
    std::vector<ForwardedUpdater> forwarded_updaters_;
};

using PropertyHolderPtr = boost::shared_ptr<PropertyHolder>;

}  // namespace velto::properties
