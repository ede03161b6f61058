#pragma once
// The property window: an optional developer tool in a library of its own ("property_wnd") that
// lists the property sets of the running program and edits them. The library is loaded on the
// first operation that needs it and kept for the rest of the run; without it (the usual case)
// every operation does nothing and answers false or null, and the program runs as it would
// without live editing. One process-wide instance; main thread only.
//
//   if (PropertyWnd::instance()->is_shown()) PropertyWnd::instance()->hide();
#include "velto/kit/dev/property_wnd_callback.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

namespace velto::kit {

class PropertyWnd {
public:
    static PropertyWnd* instance();
    // Gives the library its callback back and unloads it. The application does this at shut-down;
    // an instance left at exit is not destroyed.
    static void destroy_instance();

    ~PropertyWnd();
    PropertyWnd(const PropertyWnd&) = delete;
    PropertyWnd& operator=(const PropertyWnd&) = delete;

    bool is_shown() const;
    bool is_available();
    // Showing rebuilds the sets the window knows from the registered managers.
    void show();
    // False when there is no window to hide.
    bool hide();

    // Passed on only once the library is loaded.
    void add_property_manager(KitPropertyManager* manager);
    void remove_property_manager(KitPropertyManager* manager);

    // Appends the window's selection; false when it is empty or there is no window.
    bool selected_properties(std::list<properties::Properties*>& out);
    // The set goes to the window with its counterpart of the same path in the other of the
    // common and the language managers, when there is one.
    void select_at(properties::Properties* set, std::int32_t screen_x, std::int32_t screen_y);
    void select(properties::Properties* set);
    void add_to_selection(properties::Properties* set);
    void clear_selection();
    // Kept, and given to the library when it is (or once it gets) loaded.
    void set_parameter(const std::string& parameter);

    // Handlers of the library's list queries and notifications, called in connection order.
    std::int32_t connect_string_handlers(PropertyWndCallback::StringListQuery list_query,
                                         PropertyWndCallback::StringNotification notification);
    void disconnect_string_handlers(std::int32_t id);
    std::int32_t connect_pair_handlers(PropertyWndCallback::PairListQuery list_query,
                                       PropertyWndCallback::PairNotification notification);
    void disconnect_pair_handlers(std::int32_t id);

    // The callback object the library talks to.
    PropertyWndCallback& callback();

private:
    PropertyWnd();
    void ensure_loaded_();

    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::kit
