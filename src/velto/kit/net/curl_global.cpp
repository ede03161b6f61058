/*
 * Reference-counts libcurl's global set-up: the first holder runs it, every holder shares its
 * result, and the last one cleans up.
 */
#include "velto/kit/net/curl_global.h"

#include "velto/log/log.h"

#include <curl/curl.h>

namespace velto::kit::net {

namespace {

// Main thread only, as libcurl's global calls are.
int holders = 0;
bool set_up = false;

}  // namespace

CurlGlobal::CurlGlobal()
{
    if (holders++ == 0) {
        set_up = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
        if (!set_up)
            log_line(error_log, "libcurl cannot be set up; network transfers will fail") << std::endl;
    }
    // After a failed set-up later holders also see false; there is no retry while any holder
    // lives.
    ok_ = set_up;
}

CurlGlobal::~CurlGlobal()
{
    if (--holders == 0 && set_up) {
        curl_global_cleanup();
        set_up = false;
    }
}

bool CurlGlobal::active() { return holders > 0; }

}  // namespace velto::kit::net
