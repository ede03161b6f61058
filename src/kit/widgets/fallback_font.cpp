/*
 * Builds the system font widgets fall back on, for the given point size and character set.
 */
#include "kit/widgets/fallback_font.h"

#include "kit/app/kit_app_base.h"
#include "kit/text/sys_font.h"

#include <boost/make_shared.hpp>

namespace Kit {

FontPtr MakeFallbackFont(int pointSize, int charSet)
{
    return boost::make_shared<SysFont>(kit_app_instance, "Arial Unicode MS", pointSize, charSet, false, false, false);
}

}  // namespace Kit
