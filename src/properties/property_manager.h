#pragma once
// The owner of the property sets of one properties file. It loads and saves the file through
// two virtual operations that a concrete manager implements, holds the file against writers of
// other programs between load and save, keeps the registry of live property holders and tells
// its listeners of every set, property and holder that comes or goes and of every value change.
//
// Locks: the operation lock serialises load, save, registration and removal of sets; inside it
// the sets lock guards the set map and the holders lock the holder registry (never both at
// once). Listeners are told outside those two and are added and removed on the thread that
// drives the manager.
#include "platform/files.h"
#include "platform/sync.h"
#include "properties/properties.h"

#include <atomic>
#include <map>
#include <set>
#include <string>

namespace velto::properties {

class PropertyHolder;

class PropertyManagerEvents {
public:
    virtual ~PropertyManagerEvents() = default;
    virtual void on_properties_added(Properties*) {}
    virtual void on_properties_removed(Properties*) {}
    virtual void on_property_added(Property*) {}
    virtual void on_property_removed(Property*) {}
    virtual void on_property_changed(Property*) {}
    virtual void on_holder_added(PropertyHolder*) {}
    virtual void on_holder_removed(PropertyHolder*) {}
};

class PropertyManager {
public:
    PropertyManager();
    virtual ~PropertyManager();
    PropertyManager(const PropertyManager&) = delete;
    PropertyManager& operator=(const PropertyManager&) = delete;

    // Replaces the sets with those of the file and holds the file. Holders of dropped sets are
    // left without a set.
    void load(const std::string& file_name);
    // Writes the sets when something was edited since the last load or save.
    void save();
    // Lets the file go for good: no more holding, no more saving.
    void close_file();
    bool modified() const { return modified_; }
    const std::string& file_name() const { return file_name_; }
    bool holds_file() const;

    Properties* properties(const std::string& path);
    // A new empty set of that path, registered; creating it is no edit of the file.
    Properties* create_properties(const std::string& path);
    // The registered set of that path, created when there is none, in one step.
    Properties* find_or_create_properties(const std::string& path);
    void add_properties(const PropertiesPtr& set);
    void remove_properties(const std::string& path);
    // The registered sets in path order (a copy, taken under the sets lock).
    std::map<std::string, PropertiesPtr> property_sets() const;

    void add_listener(PropertyManagerEvents* listener);
    void remove_listener(PropertyManagerEvents* listener);
    void add_holder(PropertyHolder* holder);
    void remove_holder(PropertyHolder* holder);
    std::size_t holder_count() const;
    // The live holders registered with the manager (a copy, taken under the holders lock).
    std::set<PropertyHolder*> holders() const;

    void mark_modified() { modified_ = true; }
    // For reorganisations that follow from reading (a property moved to the manager that reads it):
    // they need no save of their own.
    void clear_modified() { modified_ = false; }
    // Tell the listeners; each marks the manager modified unless marked is false.
    void property_added(Property* property, bool marks = true);
    void property_removed(Property* property, bool marks = true);
    void property_changed(Property* property);

protected:
    // Fill the manager from the file / write its sets to the file; nothing in the base.
    virtual void read_file(const char* file_name);
    virtual void write_file(const char* file_name);

private:
    void register_(const PropertiesPtr& set, bool marks);
    void hold_file_();
    void let_file_go_();
    template <class Event, class Arg>
    void tell_(Event event, Arg* arg);

    std::map<std::string, PropertiesPtr> sets_;
    std::atomic<bool> modified_{false};
    std::atomic<bool> file_released_{false};
    platform::FileHandle file_ = platform::invalid_file;
    std::string file_name_;
    std::set<PropertyManagerEvents*> listeners_;
    std::set<PropertyHolder*> holders_;
    mutable platform::CriticalSection operation_lock_;
    mutable platform::CriticalSection sets_lock_;
    mutable platform::CriticalSection holders_lock_;
};

}  // namespace velto::properties
