/*
 * Keeps one process-wide map from memory image to link count, guarded by a mutex that each
 * function holds for its whole body.
 */
#include "kit/image_links.h"

#include <map>
#include <mutex>

namespace Kit {

namespace {

struct Links {
    std::mutex mutex;
    std::map<MemoryImage*, int> counts;
};

Links& links()
{
    // Built on first use, as a function-local static.
    static Links l;
    return l;
}

}  // namespace

void add_image_link(MemoryImage* image)
{
    std::lock_guard<std::mutex> lock(links().mutex);
    ++links().counts[image];
}

void release_image_link(MemoryImage* image)
{
    std::lock_guard<std::mutex> lock(links().mutex);
    auto it = links().counts.find(image);
    // Releasing an unknown image does nothing. Entries at 0 are erased, so every stored count is
    // at least 1.
    if (it != links().counts.end() && --it->second <= 0)
        links().counts.erase(it);
}

int image_link_count(MemoryImage* image)
{
    std::lock_guard<std::mutex> lock(links().mutex);
    auto it = links().counts.find(image);
    return it == links().counts.end() ? 0 : it->second;
}

void clear_image_links()
{
    std::lock_guard<std::mutex> lock(links().mutex);
    links().counts.clear();
}

}  // namespace Kit
