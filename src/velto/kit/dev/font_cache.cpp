#include "velto/kit/dev/font_cache.h"

#include "kit/app/kit_app_base.h"

#include <boost/make_shared.hpp>

#include <map>

namespace velto::kit {

namespace {

using FontsBySize = std::map<std::int32_t, boost::shared_ptr<Kit::SysFont>>;

// Never destroyed at exit: the fonts need the platform's font objects, which may be gone by then.
// The application empties the cache at shut-down while everything still exists.
std::map<std::string, FontsBySize>& font_cache()
{
    static auto* cache = new std::map<std::string, FontsBySize>;
    return *cache;
}

}  // namespace

boost::shared_ptr<Kit::SysFont> get_font(const std::string& face, std::int32_t size)
{
    boost::shared_ptr<Kit::SysFont>& entry = font_cache()[face][size];
    if (!entry)
        entry = boost::make_shared<Kit::SysFont>(Kit::kit_app_instance, face, size, 0, false, false, false);
    return entry;
}

void clear_font_cache() { font_cache().clear(); }

}  // namespace velto::kit
