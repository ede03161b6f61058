#include "velto/kit/dev/font_cache.h"

#include "kit/text/sys_font.h"

#include <map>
#include <utility>

namespace velto::kit {

namespace {

std::map<std::pair<std::string, int>, Kit::FontPtr>& fonts()
{
    static std::map<std::pair<std::string, int>, Kit::FontPtr> cache;
    return cache;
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
