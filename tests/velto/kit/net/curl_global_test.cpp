/*
 * Checks that libcurl's global setup is counted across CurlGlobal holders. The first holder sets
 * it up, nested holders share it, and it is cleaned up when the last one goes. A new holder after
 * that sets it up again.
 */
#include "velto/kit/net/curl_global.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

namespace {

using velto::kit::net::CurlGlobal;

TEST(CurlGlobal, SetUpForTheFirstHolderAndCleanedUpAfterTheLast)
{
    EXPECT_FALSE(CurlGlobal::active());
    {
        CurlGlobal outer;
        ASSERT_TRUE(outer.ok());
        {
            CurlGlobal inner;
            EXPECT_TRUE(inner.ok());
        }
        // The inner holder has ended, but the outer one still keeps the setup active.
        EXPECT_TRUE(CurlGlobal::active());
        // libcurl works while a holder lives.
        CURL* handle = curl_easy_init();
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(curl_easy_setopt(handle, CURLOPT_URL, "http://127.0.0.1:9/"), CURLE_OK);
        curl_easy_cleanup(handle);
    }
    EXPECT_FALSE(CurlGlobal::active());
    // Setup happens again after a full cleanup, not just once per process.
    CurlGlobal again;
    EXPECT_TRUE(again.ok());
}

}  // namespace
