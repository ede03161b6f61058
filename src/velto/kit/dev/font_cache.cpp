#include "velto/kit/dev/font_cache.h"

#include "kit/text/sys_font.h"

#include <map>
#include <utility>

namespace velto::kit {

namespace {

// Never destroyed at exit: the fonts need the platform's font objects, which may be gone by then.
// The application empties the cache at shut-down while everything still exists.
std::map<std::pair<std::string, int>, Kit::FontPtr>& fonts()
{
    static auto* cache = new std::map<std::pair<std::string, int>, Kit::FontPtr>;
    return *cache;
}

}  // namespace

Kit::FontPtr get_font(const std::string& face, int point_size)
{
    Kit::FontPtr& font = fonts()[{face, point_size}];
    if (!font)
        font.reset(new Kit::SysFont(face, point_size));
    return font;
}

void clear_font_cache() { fonts().clear(); }

}  // namespace velto::kit
