#pragma once
// The program's side of the property window library: it answers the library's questions about
// the property sets of the registered property managers, carries out its edits, and passes the
// managers' events on to it. It keeps the list of sets the window can show and how many live
// holders use each set; attach() rebuilds both from the registered managers.
#include "properties/property_manager.h"
#include "velto/kit/dev/property_wnd_interface.h"

#include <boost/function.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velto::kit {

class PropertyWndCallback : public prop_wnd::PropertyWndCallback, public properties::PropertyManagerEvents {
public:
    using StringListQuery = boost::function<void(const std::string&, prop_wnd::StringVector&)>;
    using StringNotification = boost::function<void(const std::string&, const std::string&)>;
    using PairListQuery = boost::function<void(const std::string&, const std::string&, prop_wnd::StringVector&)>;
    using PairNotification =
        boost::function<void(const std::string&, const std::string&, const std::string&, const std::string&)>;

    PropertyWndCallback() = default;
    // Leaves every registered manager's listeners.
    ~PropertyWndCallback() override;
    PropertyWndCallback(const PropertyWndCallback&) = delete;
    PropertyWndCallback& operator=(const PropertyWndCallback&) = delete;

    // The library's interface that notifications go to; null while none is loaded.
    void set_interface(prop_wnd::PropertyWndInterface* window) { interface_ = window; }
    prop_wnd::PropertyWndInterface* window_interface() const { return interface_; }
    void set_handlers(StringListQuery list_query, StringNotification notification, PairListQuery pair_list_query,
                      PairNotification pair_notification);

    std::int32_t properties_count() override;
    properties::Properties* properties_at(std::int32_t index) override;
    bool properties_in_use(properties::Properties* set) override;
    bool save_window_pos() override;
    bool wide_aspect() override;
    void* find_table_entry(const std::string& first_key, const std::string& second_key) override;
    properties::PropertyView* find_property_view(const std::string& holder_path, const std::string& name) override;
    void* find_view_entry(const std::string& name) override;
    void* find_view_entry_at(const std::string& path, const std::string& name) override;
    void set_property_value(properties::Property* property, const std::string& value) override;
    // Copies the set at the source path and those below it ("a/b" and "a/b/..." but not "a/bc")
    // to the same places under the destination path.
    void copy_properties(const char* source_prefix, const char* destination_prefix) override;
    void remove_properties(const char* path) override;
    // Previews of the preview holder (property_wnd_info_holder.h): without a holder or a matching
    // entry the outputs stay as they are and nothing is rendered.
    void info_size_for(const char* first_key, const char* second_key, const char* manager_file, std::int32_t* width,
                       std::int32_t* height, std::int32_t* pitch, std::int32_t* format, std::int32_t mask) override;
    void info_size(const char* name, std::int32_t* width, std::int32_t* height, std::int32_t* pitch,
                   std::int32_t* format, std::int32_t mask) override;
    std::int32_t render_info_for(const char* first_key, const char* second_key, const char* manager_file, void* buffer,
                                 std::int32_t buffer_size, std::int32_t mask) override;
    std::int32_t render_info(const char* name, void* buffer, std::int32_t buffer_size, std::int32_t mask) override;
    prop_wnd::StringVector* query_list(const std::string& key) override;
    void notify_pair(const std::string& first, const std::string& second) override;
    prop_wnd::StringVector* query_pair_list(const std::string& first, const std::string& second) override;
    void notify_quad(const std::string& first, const std::string& second, const std::string& third,
                     const std::string& fourth) override;
    void save_all() override;
    void attach() override;

    void on_properties_added(properties::Properties* set) override;
    void on_properties_removed(properties::Properties* set) override;
    void on_property_changed(properties::Property* property) override;
    void on_holder_added(properties::PropertyHolder* holder) override;
    void on_holder_removed(properties::PropertyHolder* holder) override;

    // A manager that goes: the callback stops listening to it and forgets its sets.
    void forget_manager(properties::PropertyManager* manager);

    const std::vector<properties::Properties*>& known_sets() const { return known_sets_; }
    // 0 for a set no live holder uses.
    std::int32_t holder_count(properties::Properties* set) const;

private:
    prop_wnd::PropertyWndInterface* interface_ = nullptr;
    std::vector<properties::Properties*> known_sets_;
    std::map<properties::Properties*, std::int32_t> holder_counts_;
    StringListQuery list_query_;
    StringNotification notification_;
    PairListQuery pair_list_query_;
    PairNotification pair_notification_;
    prop_wnd::StringVector list_result_;
    prop_wnd::StringVector pair_list_result_;
};

}  // namespace velto::kit
