/*
 * PropertyWndInfoHolder keeps preview entries in two registries, one by name and one by manager id
 * with two keys, each entry holding a list of infos. Lookups return pointers into those maps,
 * valid until the entry is unregistered or the holder destroyed. preview_size measures how far the
 * drawables matching a mask reach from the origin, and render_preview draws them into a zeroed
 * 32-bit image and copies the bytes out. The single holder lives in a file-level pointer, made by
 * create_info_holder and freed by destroy_info_holder.
 */
#include "velto/kit/dev/property_wnd_info_holder.h"

#include "kit/graphics/memory_image.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace velto::kit {

namespace {

std::unique_ptr<PropertyWndInfoHolder> the_holder;

bool matches(const PropertyWndInfoPtr& info, std::int32_t mask)
{
    // Example: flags 0b0110 with mask 0b0010 match; mask 0b1000 does not. Entries without a
    // drawable never match.
    return info && info->drawable && (info->flags & mask) != 0;
}

}  // namespace

void PropertyWndInfoHolder::register_info(const std::string& name, const PropertyWndInfoPtr& info)
{
    // Appends, so registering the same info twice keeps it twice; unregister_info drops the whole
    // list for the name.
    by_name_[name].push_back(info);
}

void PropertyWndInfoHolder::unregister_info(const std::string& name) { by_name_.erase(name); }

void PropertyWndInfoHolder::register_info_for(const std::string& manager_id, const std::string& first_key,
                                              const std::string& second_key, const PropertyWndInfoPtr& info)
{
    by_key_[manager_id][first_key][second_key].push_back(info);
}

void PropertyWndInfoHolder::unregister_info_for(const std::string& manager_id, const std::string& first_key,
                                                const std::string& second_key)
{
    const auto manager = by_key_.find(manager_id);
    if (manager == by_key_.end())
        return;
    const auto first = manager->second.find(first_key);
    if (first == manager->second.end())
        return;
    // Emptied inner maps are pruned so no empty levels are left behind.
    first->second.erase(second_key);
    if (first->second.empty())
        manager->second.erase(first);
    if (manager->second.empty())
        by_key_.erase(manager);
}

const PropertyWndInfoList* PropertyWndInfoHolder::infos(const std::string& name) const
{
    const auto found = by_name_.find(name);
    return found == by_name_.end() ? nullptr : &found->second;
}

const PropertyWndInfoList* PropertyWndInfoHolder::infos_for(const std::string& manager_id, const std::string& first_key,
                                                            const std::string& second_key) const
{
    const auto manager = by_key_.find(manager_id);
    if (manager == by_key_.end())
        return nullptr;
    const auto first = manager->second.find(first_key);
    if (first == manager->second.end())
        return nullptr;
    const auto second = first->second.find(second_key);
    return second == first->second.end() ? nullptr : &second->second;
}

bool preview_size(const PropertyWndInfoList& infos, std::int32_t mask, PreviewSize& size)
{
    // The extent is measured from the origin, not from the leftmost drawable. Example: drawables
    // at (0,0) 10x5 and (4,2) 8x8 give width max(10,12)=12, height max(5,10)=10 and pitch 48.
    std::int32_t width = std::numeric_limits<std::int32_t>::min();
    std::int32_t height = std::numeric_limits<std::int32_t>::min();
    bool any = false;
    for (const PropertyWndInfoPtr& info : infos) {
        if (!matches(info, mask))
            continue;
        int x = 0, y = 0, w = 0, h = 0;
        info->drawable->position(x, y);
        info->drawable->size(w, h);
        width = std::max(width, x + w);
        height = std::max(height, y + h);
        any = true;
    }
    if (!any)
        return false;
    size.width = width;
    size.height = height;
    size.pitch = width * 4;
    size.format = 5;
    return true;
}

std::int32_t render_preview(const PropertyWndInfoList& infos, std::int32_t mask, void* buffer, std::int32_t buffer_size)
{
    PreviewSize size;
    if (!preview_size(infos, mask, size) || size.width <= 0 || size.height <= 0 || !buffer)
        return 0;
    // Computed in 64 bits so pitch times height cannot overflow before the buffer check. Example:
    // 12x10 needs 480 bytes, and a 400-byte buffer yields 0.
    const std::int64_t bytes = std::int64_t{size.pitch} * size.height;
    if (buffer_size < bytes)
        return 0;
    Kit::MemoryImage image;
    const std::vector<std::uint32_t> clear(static_cast<std::size_t>(size.width) * size.height, 0u);
    image.SetBits(clear.data(), size.width, size.height);
    {
        Kit::Graphics g(&image);
        for (const PropertyWndInfoPtr& info : infos) {
            if (!matches(info, mask))
                continue;
            int x = 0, y = 0;
            info->drawable->position(x, y);
            // Each drawable is drawn at its own position, and the translation is undone afterwards
            // so the next one starts from the origin.
            g.Translate(x, y);
            info->drawable->draw(&g);
            g.Translate(-x, -y);
        }
    }
    std::memcpy(buffer, image.GetBits(), static_cast<std::size_t>(bytes));
    return static_cast<std::int32_t>(bytes);
}

PropertyWndInfoHolder* info_holder() { return the_holder.get(); }

// Calling it again keeps the existing holder; destroy_info_holder invalidates every list pointer
// handed out.
void create_info_holder()
{
    if (!the_holder)
        the_holder = std::make_unique<PropertyWndInfoHolder>();
}

void destroy_info_holder() { the_holder.reset(); }

}  // namespace velto::kit
