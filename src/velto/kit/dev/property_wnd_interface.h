#pragma once
// The boundary between the program and the optional property window library ("property_wnd"):
// the interface the library hands out through its export "property_wnd_interface", and the
// callback object through which the library asks the program about its property sets and
// changes them. Both sides are built with the same compiler and standard library, so strings,
// vectors and lists cross the boundary as they are; the order of the virtual operations is the
// layout both sides agree on and must not change.
#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace velto::properties {
class Properties;
class Property;
class PropertyHolder;
class PropertyView;
}  // namespace velto::properties

namespace velto::kit {
class KitPropertyManager;
}

namespace velto::prop_wnd {

using PropertiesList = std::list<properties::Properties*>;
using PropertiesVector = std::vector<properties::Properties*>;
using StringVector = std::vector<std::string>;

// What the library asks of the program.
class PropertyWndCallback {
public:
    virtual ~PropertyWndCallback() = default;
    virtual std::int32_t properties_count() = 0;
    // Throws std::out_of_range for an index outside the known sets.
    virtual properties::Properties* properties_at(std::int32_t index) = 0;
    virtual bool properties_in_use(properties::Properties* set) = 0;
    virtual bool save_window_pos() = 0;
    virtual bool wide_aspect() = 0;
    virtual void* find_table_entry(const std::string& first_key, const std::string& second_key) = 0;
    virtual properties::PropertyView* find_property_view(const std::string& holder_path, const std::string& name) = 0;
    virtual void* find_view_entry(const std::string& name) = 0;
    virtual void* find_view_entry_at(const std::string& path, const std::string& name) = 0;
    virtual void set_property_value(properties::Property* property, const std::string& value) = 0;
    virtual void copy_properties(const char* source_prefix, const char* destination_prefix) = 0;
    virtual void remove_properties(const char* path) = 0;
    virtual void info_size_for(const char* first_key, const char* second_key, const char* manager_file,
                               std::int32_t* width, std::int32_t* height, std::int32_t* pitch, std::int32_t* format,
                               std::int32_t mask) = 0;
    virtual void info_size(const char* name, std::int32_t* width, std::int32_t* height, std::int32_t* pitch,
                           std::int32_t* format, std::int32_t mask) = 0;
    virtual std::int32_t render_info_for(const char* first_key, const char* second_key, const char* manager_file,
                                         void* buffer, std::int32_t buffer_size, std::int32_t mask) = 0;
    virtual std::int32_t render_info(const char* name, void* buffer, std::int32_t buffer_size, std::int32_t mask) = 0;
    virtual StringVector* query_list(const std::string& key) = 0;
    virtual void notify_pair(const std::string& first, const std::string& second) = 0;
    virtual StringVector* query_pair_list(const std::string& first, const std::string& second) = 0;
    virtual void notify_quad(const std::string& first, const std::string& second, const std::string& third,
                             const std::string& fourth) = 0;
    virtual void save_all() = 0;
    virtual void attach() = 0;
};

// What the program asks of the library. The three operations without a name are the library's
// own business; the program never calls them.
class PropertyWndInterface {
public:
    virtual ~PropertyWndInterface() = default;
    virtual void set_callback(PropertyWndCallback* callback) = 0;
    virtual void unused_2() = 0;
    virtual void select_at(const PropertiesList& sets, std::int32_t screen_x, std::int32_t screen_y) = 0;
    // The window's current selection, or null.
    virtual PropertiesVector* selected_properties() = 0;
    virtual void select(const PropertiesList& sets) = 0;
    virtual void add_to_selection(const PropertiesList& sets) = 0;
    virtual void clear_selection() = 0;
    virtual void show() = 0;
    virtual bool hide() = 0;
    virtual void unused_10() = 0;
    virtual void unused_11(std::int32_t) = 0;
    virtual void on_property_value_changed(properties::Property* property) = 0;
    virtual void on_properties_added(properties::Properties* set) = 0;
    virtual void on_properties_removed(properties::Properties* set) = 0;
    virtual void on_holder_added(properties::PropertyHolder* holder) = 0;
    virtual void on_holder_removed(properties::PropertyHolder* holder) = 0;
    virtual void on_property_manager_added(kit::KitPropertyManager* manager) = 0;
    virtual void on_property_manager_removed(kit::KitPropertyManager* manager) = 0;
    virtual void on_view_name(const std::string& name) = 0;
    virtual void set_parameter(const std::string& parameter) = 0;
};

// The library's export, looked up by this name.
using PropertyWndInterfaceFunction = PropertyWndInterface* (*)();
inline constexpr const char* property_wnd_export = "property_wnd_interface";

}  // namespace velto::prop_wnd
