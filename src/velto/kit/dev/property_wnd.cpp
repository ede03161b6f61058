/*
 * PropertyWnd loads the "property_wnd" library at most once, on the first call that needs it, and
 * asks its exported function for the window interface. It hands that interface the private
 * implementation as its callback and forwards show, hide and selection calls to it. Without the
 * library, the export or an interface, those calls do nothing and report false. Handlers connected
 * here are kept in id-keyed maps, and one lambda per kind fans each library call out to all of
 * them. The parameter is stored at any time and applied once the interface exists.
 */
#include "velto/kit/dev/property_wnd.h"

#include "platform/win32/process/library.h"
#include "properties/properties.h"
#include "velto/kit/dev/property_manager_selecter.h"

#include <map>
#include <utility>

namespace velto::kit {

namespace {

// Not destroyed at exit, when the managers it listens to may be gone already: the application
// destroys it while they exist.
PropertyWnd* the_instance = nullptr;

}  // namespace

// The implementation is itself the callback object: callback() returns it, and ensure_loaded_
// passes its address to the library, so it must outlive any use the library makes of it.
struct PropertyWnd::_Impl_ : PropertyWndCallback {
    ~_Impl_() override;

    // The interface as the export hands it out now; null without the library.
    prop_wnd::PropertyWndInterface* window() const { return export_function ? export_function() : nullptr; }
    prop_wnd::PropertiesList with_counterpart(properties::Properties* set) const;

    // Set only by ensure_loaded_; non-null even when the export was not found, so the destructor
    // still frees it.
    HMODULE library = nullptr;
    prop_wnd::PropertyWndInterfaceFunction export_function = nullptr;
    bool shown = false;
    // Set before the load is tried, so a missing library is looked for only once per run.
    bool load_attempted = false;
    // Keyed by connection id; ids only grow, so map order is connection order.
    std::map<std::int32_t, std::pair<StringListQuery, StringNotification>> string_handlers;
    std::map<std::int32_t, std::pair<PairListQuery, PairNotification>> pair_handlers;
    std::int32_t next_string_id = 0;
    std::int32_t next_pair_id = 0;
    std::string parameter;
};

// Notifications are cut off and the library's callback is cleared before the library is unloaded,
// so nothing calls into freed code or back into this object. Listener removal from the managers
// happens afterwards, in the base destructor.
PropertyWnd::_Impl_::~_Impl_()
{
    if (!library)
        return;
    prop_wnd::PropertyWndInterface* loaded = window_interface();
    set_interface(nullptr);
    if (loaded)
        loaded->set_callback(nullptr);
    FreeLibrary(library);
}

// Example: a set "ui/button" of the common manager gets the language manager's "ui/button" added
// after it; a set of any other manager is paired with the common manager's set of the same name.
// The other != set->manager() check keeps the set from being listed twice when both managers are
// the same.
prop_wnd::PropertiesList PropertyWnd::_Impl_::with_counterpart(properties::Properties* set) const
{
    prop_wnd::PropertiesList sets{set};
    properties::PropertyManager* common = common_property_manager();
    properties::PropertyManager* other = set->manager() == common ? lang_property_manager() : common;
    if (other && other != set->manager())
        if (properties::Properties* counterpart = other->properties(set->name()))
            sets.push_back(counterpart);
    return sets;
}

// Created on first use and kept until destroy_instance; the constructor is private, so this is the
// only way to get one.
PropertyWnd* PropertyWnd::instance()
{
    if (!the_instance)
        the_instance = new PropertyWnd;
    return the_instance;
}

void PropertyWnd::destroy_instance()
{
    delete the_instance;
    the_instance = nullptr;
}

PropertyWnd::PropertyWnd() : impl_(std::make_unique<_Impl_>()) {}
PropertyWnd::~PropertyWnd() = default;

PropertyWndCallback& PropertyWnd::callback() { return *impl_; }

void PropertyWnd::ensure_loaded_()
{
    _Impl_& s = *impl_;
    if (s.load_attempted)
        return;
    s.load_attempted = true;
    s.library = LoadLibraryA("property_wnd");
    if (!s.library)
        return;
    s.export_function = reinterpret_cast<prop_wnd::PropertyWndInterfaceFunction>(
        GetProcAddress(s.library, prop_wnd::property_wnd_export));
    if (!s.export_function)
        return;
    prop_wnd::PropertyWndInterface* loaded = s.export_function();
    if (loaded)
        loaded->set_callback(&s);
    // The interface pointer is stored even when null, so the callback's notifications stay off in
    // that case.
    s.set_interface(loaded);
    // Every handler of a kind hears the call, in connection order.
    s.set_handlers(
        [&s](const std::string& key, prop_wnd::StringVector& out) {
            // The lambdas capture the implementation by reference; they are valid for as long as
            // the instance lives.
            for (auto& [id, handlers] : s.string_handlers)
                if (handlers.first)
                    handlers.first(key, out);
        },
        [&s](const std::string& first, const std::string& second) {
            for (auto& [id, handlers] : s.string_handlers)
                if (handlers.second)
                    handlers.second(first, second);
        },
        [&s](const std::string& first, const std::string& second, prop_wnd::StringVector& out) {
            for (auto& [id, handlers] : s.pair_handlers)
                if (handlers.first)
                    handlers.first(first, second, out);
        },
        [&s](const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
            for (auto& [id, handlers] : s.pair_handlers)
                if (handlers.second)
                    handlers.second(a, b, c, d);
        });
    // An empty parameter is never forwarded, matching set_parameter.
    if (loaded && !s.parameter.empty())
        loaded->set_parameter(s.parameter);
}

bool PropertyWnd::is_shown() const { return impl_->shown; }

bool PropertyWnd::is_available()
{
    ensure_loaded_();
    // May trigger the one-time load; answers false for good once it has failed.
    return impl_->window() != nullptr;
}

void PropertyWnd::show()
{
    ensure_loaded_();
    prop_wnd::PropertyWndInterface* window = impl_->window();
    if (!window)
        return;
    // attach rebuilds the callback's set list and holder counts from the registered managers
    // before the window is shown.
    impl_->shown = true;
    impl_->attach();
    window->show();
}

bool PropertyWnd::hide()
{
    ensure_loaded_();
    prop_wnd::PropertyWndInterface* window = impl_->window();
    if (!window)
        return false;
    impl_->shown = false;
    return window->hide();
}

void PropertyWnd::add_property_manager(KitPropertyManager* manager)
{
    // Does not trigger a load; before the first load attempt the manager is not passed on.
    if (!impl_->load_attempted)
        return;
    if (prop_wnd::PropertyWndInterface* window = impl_->window())
        window->on_property_manager_added(manager);
}

void PropertyWnd::remove_property_manager(KitPropertyManager* manager)
{
    // The callback drops the manager's sets and listener even if the library was never loaded.
    if (manager)
        impl_->forget_manager(manager);
    if (!impl_->load_attempted)
        return;
    if (prop_wnd::PropertyWndInterface* window = impl_->window())
        window->on_property_manager_removed(manager);
}

bool PropertyWnd::selected_properties(std::list<properties::Properties*>& out)
{
    ensure_loaded_();
    prop_wnd::PropertyWndInterface* window = impl_->window();
    if (!window)
        return false;
    const prop_wnd::PropertiesVector* selection = window->selected_properties();
    if (!selection)
        return false;
    // Appends without clearing out; a non-null but empty selection appends nothing and returns
    // false.
    out.insert(out.end(), selection->begin(), selection->end());
    return !selection->empty();
}

void PropertyWnd::select_at(properties::Properties* set, std::int32_t screen_x, std::int32_t screen_y)
{
    ensure_loaded_();
    // A null set is ignored; the window receives the set together with its counterpart, when one
    // exists.
    if (prop_wnd::PropertyWndInterface* window = impl_->window(); window && set)
        window->select_at(impl_->with_counterpart(set), screen_x, screen_y);
}

void PropertyWnd::select(properties::Properties* set)
{
    ensure_loaded_();
    if (prop_wnd::PropertyWndInterface* window = impl_->window(); window && set)
        window->select(impl_->with_counterpart(set));
}

void PropertyWnd::add_to_selection(properties::Properties* set)
{
    ensure_loaded_();
    if (prop_wnd::PropertyWndInterface* window = impl_->window(); window && set)
        window->add_to_selection(impl_->with_counterpart(set));
}

void PropertyWnd::clear_selection()
{
    ensure_loaded_();
    if (prop_wnd::PropertyWndInterface* window = impl_->window())
        window->clear_selection();
}

void PropertyWnd::set_parameter(const std::string& parameter)
{
    impl_->parameter = parameter;
    // Checks the export rather than load_attempted: before a successful load the value is only
    // stored, for ensure_loaded_ to pass on.
    if (!impl_->export_function || parameter.empty())
        return;
    if (prop_wnd::PropertyWndInterface* window = impl_->window())
        window->set_parameter(parameter);
}

std::int32_t PropertyWnd::connect_string_handlers(PropertyWndCallback::StringListQuery list_query,
                                                  PropertyWndCallback::StringNotification notification)
{
    // Ids start at 0 and are never reused; disconnecting an unknown id does nothing.
    const std::int32_t id = impl_->next_string_id++;
    impl_->string_handlers[id] = {std::move(list_query), std::move(notification)};
    return id;
}

void PropertyWnd::disconnect_string_handlers(std::int32_t id) { impl_->string_handlers.erase(id); }

std::int32_t PropertyWnd::connect_pair_handlers(PropertyWndCallback::PairListQuery list_query,
                                                PropertyWndCallback::PairNotification notification)
{
    const std::int32_t id = impl_->next_pair_id++;
    impl_->pair_handlers[id] = {std::move(list_query), std::move(notification)};
    return id;
}

void PropertyWnd::disconnect_pair_handlers(std::int32_t id) { impl_->pair_handlers.erase(id); }

}  // namespace velto::kit
