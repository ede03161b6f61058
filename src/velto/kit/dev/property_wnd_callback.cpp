/*
 * PropertyWndCallback answers the window library from a snapshot of every registered manager's
 * property sets and a count of the live holders per set. attach clears and rebuilds both and
 * subscribes to each manager. Later manager events keep them current and are forwarded to the
 * interface whenever one is set. Edits such as copying and removing sets act on the managers
 * directly. Preview queries go to the info holder, and list queries go to the installed handlers,
 * whose results live in member vectors.
 */
#include "velto/kit/dev/property_wnd_callback.h"

#include "kit/app/kit_app_base.h"
#include "properties/properties.h"
#include "properties/property.h"
#include "properties/property_holder.h"
#include "properties/property_view.h"
#include "velto/kit/config/app_values.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/dev/property_wnd_info_holder.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <list>
#include <stdexcept>

namespace velto::kit {

namespace {

// Empty when there is no manager selecter.
std::list<KitPropertyManagerPtr> registered_managers()
{
    std::list<KitPropertyManagerPtr> managers;
    if (PropertyManagerSelecter* selecter = property_manager_selecter())
        selecter->managers(managers);
    return managers;
}

bool starts_with(const std::string& text, const std::string& prefix)
{
    // A shorter text compares unequal, so "a" does not start with "a/b".
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The path is the prefix itself or lies below it.
bool at_or_below(const std::string& path, const std::string& prefix)
{
    // Example with prefix "a/b": "a/b" and "a/b/c" match, but "a/bc" does not, because the
    // character after the prefix is 'c', not '/'.
    return path == prefix || (starts_with(path, prefix) && path.size() > prefix.size() && path[prefix.size()] == '/');
}

}  // namespace

PropertyWndCallback::~PropertyWndCallback()
{
    // Unsubscribes from each currently registered manager, whether or not attach subscribed to it.
    for (const auto& manager : registered_managers())
        manager->remove_listener(this);
}

void PropertyWndCallback::set_handlers(StringListQuery list_query, StringNotification notification,
                                       PairListQuery pair_list_query, PairNotification pair_notification)
{
    list_query_ = std::move(list_query);
    notification_ = std::move(notification);
    pair_list_query_ = std::move(pair_list_query);
    pair_notification_ = std::move(pair_notification);
}

std::int32_t PropertyWndCallback::properties_count() { return static_cast<std::int32_t>(known_sets_.size()); }

properties::Properties* PropertyWndCallback::properties_at(std::int32_t index)
{
    // Throws std::out_of_range for a negative index or one at or past properties_count().
    if (index < 0 || static_cast<std::size_t>(index) >= known_sets_.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return known_sets_[static_cast<std::size_t>(index)];
}

// An entry exists only while its count is at least one, because on_holder_removed erases entries
// that reach zero.
bool PropertyWndCallback::properties_in_use(properties::Properties* set) { return holder_counts_.count(set) != 0; }

bool PropertyWndCallback::save_window_pos() { return app_save_window_pos(); }

// False when there is no application instance.
bool PropertyWndCallback::wide_aspect() { return Kit::kit_app_instance && Kit::kit_app_instance->IsWideAspect(); }

// The two-level table and the view name registry are never made in this program.
void* PropertyWndCallback::find_table_entry(const std::string&, const std::string&) { return nullptr; }
void* PropertyWndCallback::find_view_entry(const std::string&) { return nullptr; }
void* PropertyWndCallback::find_view_entry_at(const std::string&, const std::string&) { return nullptr; }

properties::PropertyView* PropertyWndCallback::find_property_view(const std::string& holder_path,
                                                                  const std::string& name)
{
    return properties::property_info(holder_path, name);
}

void PropertyWndCallback::set_property_value(properties::Property* property, const std::string& value)
{
    if (property)
        property->set_value(value);
}

// Example: source "a/b", destination "x/y": "a/b/c" is copied to "x/y/c" and "a/b" itself to
// "x/y". The target manager is that of the first known set whose name starts with the destination
// (a plain prefix test) and that is not a language set. It falls back to the common manager.
// Language sets are always copied into the language manager.
void PropertyWndCallback::copy_properties(const char* source_prefix, const char* destination_prefix)
{
    if (!source_prefix || !destination_prefix)
        return;
    const std::string source = source_prefix;
    const std::string destination = destination_prefix;
    properties::PropertyManager* language = lang_property_manager();

    // The matching sets are gathered first because creating sets below may report them through
    // on_properties_added, which appends to known_sets_.
    std::vector<properties::Properties*> copied;
    for (properties::Properties* set : known_sets_)
        if (at_or_below(set->name(), source))
            copied.push_back(set);

    properties::PropertyManager* target = nullptr;
    for (properties::Properties* set : known_sets_)
        if (starts_with(set->name(), destination) && set->manager() != language) {
            target = set->manager();
            break;
        }
    if (!target)
        target = common_property_manager();

    for (properties::Properties* set : copied) {
        properties::PropertyManager* manager = set->manager() == language ? language : target;
        // Falls back to the set's own manager when neither the language nor the target manager
        // exists; sets with no manager at all are skipped.
        if (!manager)
            manager = set->manager();
        if (!manager)
            continue;
        const std::string path = destination + set->name().substr(source.size());
        // The copy is an edit of the target file, so it is added as one (and saved with it).
        properties::Properties* copy = manager->find_or_create_properties(path);
        const std::list<properties::Property*> originals = set->property_list();
        for (properties::Property* property : originals) {
            // An existing property of the copy gets the value overwritten; a missing one is added
            // as a new property with the same name and value.
            if (properties::Property* existing = copy->own_property(property->name()))
                existing->set_value(property->value());
            else
                copy->add_property(boost::make_shared<properties::Property>(property->name(), property->value()));
        }
    }
}

void PropertyWndCallback::remove_properties(const char* path)
{
    if (!path)
        return;
    const std::string removed = path;
    // Drops only the exact name from the snapshot, then asks every registered manager to remove
    // that path.
    std::erase_if(known_sets_, [&](properties::Properties* set) { return set->name() == removed; });
    for (const auto& manager : registered_managers())
        manager->remove_properties(removed);
}

namespace {

// All three strings, the holder and the selecter are required; the manager file is turned into the
// holder's manager id by the selecter.
const PropertyWndInfoList* previews_for(const char* first_key, const char* second_key, const char* manager_file)
{
    PropertyWndInfoHolder* holder = info_holder();
    PropertyManagerSelecter* selecter = property_manager_selecter();
    if (!holder || !selecter || !first_key || !second_key || !manager_file)
        return nullptr;
    return holder->infos_for(selecter->id_of_file(manager_file), first_key, second_key);
}

const PropertyWndInfoList* previews(const char* name)
{
    PropertyWndInfoHolder* holder = info_holder();
    return holder && name ? holder->infos(name) : nullptr;
}

// Each output pointer may be null and is then skipped; nothing is written when there is no
// matching preview.
void write_size(const PropertyWndInfoList* infos, std::int32_t mask, std::int32_t* width, std::int32_t* height,
                std::int32_t* pitch, std::int32_t* format)
{
    PreviewSize size;
    if (!infos || !preview_size(*infos, mask, size))
        return;
    if (width)
        *width = size.width;
    if (height)
        *height = size.height;
    if (pitch)
        *pitch = size.pitch;
    if (format)
        *format = size.format;
}

}  // namespace

void PropertyWndCallback::info_size_for(const char* first_key, const char* second_key, const char* manager_file,
                                        std::int32_t* width, std::int32_t* height, std::int32_t* pitch,
                                        std::int32_t* format, std::int32_t mask)
{
    write_size(previews_for(first_key, second_key, manager_file), mask, width, height, pitch, format);
}

void PropertyWndCallback::info_size(const char* name, std::int32_t* width, std::int32_t* height, std::int32_t* pitch,
                                    std::int32_t* format, std::int32_t mask)
{
    write_size(previews(name), mask, width, height, pitch, format);
}

std::int32_t PropertyWndCallback::render_info_for(const char* first_key, const char* second_key,
                                                  const char* manager_file, void* buffer, std::int32_t buffer_size,
                                                  std::int32_t mask)
{
    const PropertyWndInfoList* infos = previews_for(first_key, second_key, manager_file);
    // Returns the number of bytes written, or 0 when nothing matches or the buffer cannot take the
    // image.
    return infos ? render_preview(*infos, mask, buffer, buffer_size) : 0;
}

std::int32_t PropertyWndCallback::render_info(const char* name, void* buffer, std::int32_t buffer_size,
                                              std::int32_t mask)
{
    const PropertyWndInfoList* infos = previews(name);
    return infos ? render_preview(*infos, mask, buffer, buffer_size) : 0;
}

prop_wnd::StringVector* PropertyWndCallback::query_list(const std::string& key)
{
    // The returned pointer refers to this member, so the library's list stays valid only until the
    // next query_list call. Without a handler the list is empty.
    list_result_.clear();
    if (list_query_)
        list_query_(key, list_result_);
    return &list_result_;
}

void PropertyWndCallback::notify_pair(const std::string& first, const std::string& second)
{
    if (notification_)
        notification_(first, second);
}

prop_wnd::StringVector* PropertyWndCallback::query_pair_list(const std::string& first, const std::string& second)
{
    // The same rule holds for the pair list and the next query_pair_list call.
    pair_list_result_.clear();
    if (pair_list_query_)
        pair_list_query_(first, second, pair_list_result_);
    return &pair_list_result_;
}

void PropertyWndCallback::notify_quad(const std::string& first, const std::string& second, const std::string& third,
                                      const std::string& fourth)
{
    if (pair_notification_)
        pair_notification_(first, second, third, fourth);
}

void PropertyWndCallback::save_all()
{
    for (const auto& manager : registered_managers())
        manager->save();
}

void PropertyWndCallback::attach()
{
    // Holders without a set are not counted. Calling attach again re-reads everything from scratch
    // and registers as listener again.
    known_sets_.clear();
    holder_counts_.clear();
    for (const auto& manager : registered_managers()) {
        for (const auto& [path, set] : manager->property_sets())
            known_sets_.push_back(set.get());
        for (properties::PropertyHolder* holder : manager->holders())
            if (holder->properties())
                ++holder_counts_[holder->properties()];
        manager->add_listener(this);
    }
}

void PropertyWndCallback::on_properties_added(properties::Properties* set)
{
    known_sets_.push_back(set);
    if (interface_)
        interface_->on_properties_added(set);
}

void PropertyWndCallback::on_properties_removed(properties::Properties* set)
{
    // Removes every occurrence of the set from the snapshot.
    std::erase(known_sets_, set);
    if (interface_)
        interface_->on_properties_removed(set);
}

void PropertyWndCallback::on_property_changed(properties::Property* property)
{
    if (interface_)
        interface_->on_property_value_changed(property);
}

void PropertyWndCallback::on_holder_added(properties::PropertyHolder* holder)
{
    // Only holders with a set are counted, yet the interface hears about every added holder.
    if (holder->properties())
        ++holder_counts_[holder->properties()];
    if (interface_)
        interface_->on_holder_added(holder);
}

void PropertyWndCallback::on_holder_removed(properties::PropertyHolder* holder)
{
    const auto found = holder_counts_.find(holder->properties());
    // Holders that were never counted are ignored, and the interface is not told about them.
    if (!holder->properties() || found == holder_counts_.end())
        return;
    if (--found->second <= 0)
        holder_counts_.erase(found);
    if (interface_)
        interface_->on_holder_removed(holder);
}

void PropertyWndCallback::forget_manager(properties::PropertyManager* manager)
{
    manager->remove_listener(this);
    std::erase_if(known_sets_, [manager](properties::Properties* set) { return set->manager() == manager; });
    // Each counted set is asked for its manager, so the sets still in the map must be alive here.
    std::erase_if(holder_counts_, [manager](const auto& entry) { return entry.first->manager() == manager; });
}

std::int32_t PropertyWndCallback::holder_count(properties::Properties* set) const
{
    const auto found = holder_counts_.find(set);
    return found == holder_counts_.end() ? 0 : found->second;
}

}  // namespace velto::kit
