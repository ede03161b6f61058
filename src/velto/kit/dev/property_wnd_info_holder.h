#pragma once
// Previews for the property window: small drawings registered under a name, or under a manager
// and two keys, that the window asks the size of and has rendered into its own pixel buffer
// (through the callback's info_size and render_info operations). Each preview entry carries flags
// the window's request is matched against. One optional process-wide holder; main thread only.
#include "kit/graphics/graphics.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <list>
#include <map>
#include <string>

namespace velto::kit {

class PropertyWndInfoDrawable {
public:
    virtual ~PropertyWndInfoDrawable() = default;
    // Where the drawing sits in the preview and how large it is.
    virtual void position(int& x, int& y) = 0;
    virtual void size(int& width, int& height) = 0;
    // Draws at (0, 0); the preview translates it to its position.
    virtual void draw(Kit::Graphics* g) = 0;
};

struct PropertyWndInfo {
    std::int32_t flags = 0;
    boost::shared_ptr<PropertyWndInfoDrawable> drawable;
};

using PropertyWndInfoPtr = boost::shared_ptr<PropertyWndInfo>;
using PropertyWndInfoList = std::list<PropertyWndInfoPtr>;

// A preview's size: the extent of the matching entries, 32-bit pixels (format 5).
struct PreviewSize {
    std::int32_t width = 0, height = 0, pitch = 0, format = 5;
};

class PropertyWndInfoHolder {
public:
    PropertyWndInfoHolder() = default;
    virtual ~PropertyWndInfoHolder() = default;
    PropertyWndInfoHolder(const PropertyWndInfoHolder&) = delete;
    PropertyWndInfoHolder& operator=(const PropertyWndInfoHolder&) = delete;

    void register_info(const std::string& name, const PropertyWndInfoPtr& info);
    void unregister_info(const std::string& name);
    // Under the id the manager was registered with, then the two keys.
    void register_info_for(const std::string& manager_id, const std::string& first_key, const std::string& second_key,
                           const PropertyWndInfoPtr& info);
    void unregister_info_for(const std::string& manager_id, const std::string& first_key,
                             const std::string& second_key);

    // Null when nothing is registered there.
    const PropertyWndInfoList* infos(const std::string& name) const;
    const PropertyWndInfoList* infos_for(const std::string& manager_id, const std::string& first_key,
                                         const std::string& second_key) const;

private:
    std::map<std::string, PropertyWndInfoList> by_name_;
    std::map<std::string, std::map<std::string, std::map<std::string, PropertyWndInfoList>>> by_key_;
};

// The size of the entries whose flags share a bit with the mask; false when none does.
bool preview_size(const PropertyWndInfoList& infos, std::int32_t mask, PreviewSize& size);
// Draws the matching entries into a cleared 32-bit image of the preview's size and copies its
// pixels (pitch x height bytes) into the buffer; the bytes copied, or 0 when nothing matches or
// the buffer is too small.
std::int32_t render_preview(const PropertyWndInfoList& infos, std::int32_t mask, void* buffer,
                            std::int32_t buffer_size);

PropertyWndInfoHolder* info_holder();
void create_info_holder();
void destroy_info_holder();

}  // namespace velto::kit
