/*
 * Logs the video statistics text, but only when PETALINES_MEMORY_REPORT is exactly "1" and the
 * application instance exists with its mD3DInterface set.
 */
#include "petalines/io/memory_report.h"

#include "kit/app/kit_app_base.h"

#include <cstdlib>
#include <cstring>

namespace velto::petalines {

void log_memory_report_when_asked()
{
    // Read once, at the first call, so later changes to the variable are not seen.
    static const bool asked = [] {
        const char* value = std::getenv("PETALINES_MEMORY_REPORT");
        return value && std::strcmp(value, "1") == 0;
    }();
    Kit::KitAppBase* app = Kit::kit_app_instance;
    if (asked && app && app->mD3DInterface)
        app->LogVideoStats(app->GetVideoStatsText());
}

}  // namespace velto::petalines
