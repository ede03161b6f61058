#include "velto/kit/dev/font_cache.h"

#include "kit/app/kit_app_base.h"

#include <boost/make_shared.hpp>

#include <map>
#include <utility>

namespace velto::kit {

namespace {

// Never destroyed at exit: the fonts need the platform's font objects, which may be gone by then.
// The application empties the cache at shut-down while everything still exists.
std::map<std::pair<std::string, std::int32_t>, boost::shared_ptr<Kit::SysFont>>& fonts()
{
    static auto* cache = new std::map<std::pair<std::string, std::int32_t>, boost::shared_ptr<Kit::SysFont>>;
    return *cache;
}

}  // namespace

boost::shared_ptr<Kit::SysFont> get_font(const std::string& face, std::int32_t point_size)
{
    boost::shared_ptr<Kit::SysFont>& font = fonts()[{face, point_size}];
    if (!font)
        font = boost::make_shared<Kit::SysFont>(Kit::kit_app_instance, face, point_size, 0, false, false, false);
    return font;
}

void clear_font_cache() { fonts().clear(); }

}  // namespace velto::kit
