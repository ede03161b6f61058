#pragma once
// Test helpers: updaters and listeners that write what they hear into one shared journal, so that
// a test can check the order in which a change reaches them.
#include "properties/property_manager.h"

#include <string>
#include <vector>

namespace properties_test {

using Journal = std::vector<std::string>;

// Writes "<label>=<value>" for every update.
class JournalUpdater : public velto::properties::PropertyValueUpdaterBase {
public:
    JournalUpdater(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}
    void update(const std::string& value) override { journal_.push_back(label_ + "=" + value); }

private:
    Journal& journal_;
    std::string label_;
};

inline velto::properties::PropertyValueUpdaterPtr journal_updater(Journal& journal, const std::string& label)
{
    return velto::properties::PropertyValueUpdaterPtr(new JournalUpdater(journal, label));
}

// Writes one entry per event: "changed <name>", "added <name>", "set+ <path>" ...
class JournalListener : public velto::properties::PropertyManagerEvents {
public:
    explicit JournalListener(Journal& journal) : journal_(journal) {}
    void on_properties_added(velto::properties::Properties* set) override { journal_.push_back("set+ " + set->name()); }
    void on_properties_removed(velto::properties::Properties* set) override
    {
        journal_.push_back("set- " + set->name());
    }
    void on_property_added(velto::properties::Property* p) override { journal_.push_back("added " + p->name()); }
    void on_property_removed(velto::properties::Property* p) override
    {
        // The property is still in its set when this is told.
        journal_.push_back("removed " + p->name() + (p->owner() ? " (in set)" : " (gone)"));
    }
    void on_property_changed(velto::properties::Property* p) override { journal_.push_back("changed " + p->name()); }
    void on_holder_added(velto::properties::PropertyHolder*) override { journal_.push_back("holder+"); }
    void on_holder_removed(velto::properties::PropertyHolder*) override { journal_.push_back("holder-"); }

private:
    Journal& journal_;
};

// A set of the manager with the given properties, added as a file reader adds them.
inline velto::properties::Properties* make_set(velto::properties::PropertyManager& manager, const std::string& path,
                                               std::initializer_list<std::pair<const char*, const char*>> values)
{
    velto::properties::PropertiesPtr set(new velto::properties::Properties(path));
    manager.add_properties(set);
    for (const auto& [name, value] : values)
        set->add_property(velto::properties::PropertyPtr(new velto::properties::Property(name, value)));
    return set.get();
}

}  // namespace properties_test
