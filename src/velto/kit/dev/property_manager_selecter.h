#pragma once
// The process-wide registry of the GUI layer's property managers by id. It creates, loads and
// owns one KitPropertyManager per registered id; the GUI layer registers two, the common manager
// (values that do not depend on the language) and the language manager. Free functions reach
// both and move single properties between them. Main thread only.
//
//   selecter->register_property_manager(common_property_manager_id, "xml/properties.xml");
//   velto::properties::PropertyManager* common = common_property_manager();
#include "properties/kit_property_manager.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <memory>
#include <string>

namespace velto::kit {

extern const char* const common_property_manager_id;  // "common_property_manager_id"
extern const char* const lang_property_manager_id;    // "lang_property_manager_id"

using KitPropertyManagerPtr = boost::shared_ptr<KitPropertyManager>;

class PropertyManagerSelecter {
public:
    PropertyManagerSelecter();
    // Drops every manager; each one saves its unsaved edits as it goes.
    virtual ~PropertyManagerSelecter();
    PropertyManagerSelecter(const PropertyManagerSelecter&) = delete;
    PropertyManagerSelecter& operator=(const PropertyManagerSelecter&) = delete;

    // Creates a manager, loads the file into it (a missing file or an empty name gives an empty
    // manager) and registers it under the id. A file that cannot be parsed throws and registers
    // nothing. A manager registered earlier under the id stays alive, unreachable, until the
    // selecter goes.
    virtual void register_property_manager(std::string id, const std::string& file);
    // Drops the id's manager, which saves its unsaved edits when nobody else holds it.
    virtual void unregister_property_manager(std::string id);

    // The manager of the id; for an id not registered, null, or for the empty id a manager that
    // holds no file and never saves.
    properties::PropertyManager* property_manager(std::string id) const;
    // The id registered with exactly this file name; "" when none.
    std::string id_of_file(const std::string& file) const;
    // The registered managers in id order.
    void managers(std::list<KitPropertyManagerPtr>& out) const;

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

using PropertyManagerSelecterPtr = boost::shared_ptr<PropertyManagerSelecter>;

void set_property_manager_selecter(const PropertyManagerSelecterPtr& selecter);
PropertyManagerSelecter* property_manager_selecter();

// Null when there is no selecter or the id is not registered.
properties::PropertyManager* common_property_manager();
properties::PropertyManager* lang_property_manager();
properties::PropertyManager* property_manager(const std::string& id);
properties::PropertyManager* common_or_lang_property_manager(bool common);
// The manager handed out for the empty id: it never holds a file and never saves.
properties::PropertyManager* fallback_property_manager();

// Moves the property of the path's set from the language manager to the common one (to_common)
// or back. A target that has the property already keeps its own value; a source set left empty
// is removed. Nothing happens unless both managers are registered. The move follows from reading
// and is no edit: it does not mark either manager as needing a save.
void move_property(const std::string& path, const std::string& name, bool to_common);

}  // namespace velto::kit
