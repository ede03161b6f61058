// The sender: posts the queued events in batches from a worker thread through libcurl.
#include "velto/kit/net/detail/web_statistics_impl.h"

#include <curl/curl.h>

#include <chrono>
#include <vector>

namespace velto::kit::net {

namespace {

std::size_t discard_reply(char*, std::size_t size, std::size_t count, void*) { return size * count; }

// libcurl asks about once a second, and on every transfer step; non-zero ends the transfer.
int check_abort(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

}  // namespace

void WebStatistics::_Impl_::start_sender()
{
    if (sender_running || host.empty())
        return;
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        if (queue.empty())
            return;
    }
    join_sender();
    sender_running = true;
    sender = std::thread([this] { sender_thread(); });
}

bool WebStatistics::_Impl_::wait_for_sender(long ms)
{
    std::unique_lock<std::mutex> guard(done_mutex);
    return done.wait_for(guard, std::chrono::milliseconds(ms), [this] { return !sender_running; });
}

void WebStatistics::_Impl_::join_sender()
{
    if (sender.joinable())
        sender.join();
}

void WebStatistics::_Impl_::sender_thread()
{
    if (CURL* transfer = curl_easy_init()) {
        const std::string url = "http://" + host + "/ws/ws.php";
        curl_easy_setopt(transfer, CURLOPT_URL, url.c_str());
        curl_easy_setopt(transfer, CURLOPT_USERAGENT, "WebStatistics 1");
        curl_easy_setopt(transfer, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
        curl_easy_setopt(transfer, CURLOPT_PROTOCOLS_STR, "http");
        curl_easy_setopt(transfer, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(transfer, CURLOPT_CONNECTTIMEOUT_MS, connect_ms);
        curl_easy_setopt(transfer, CURLOPT_TIMEOUT_MS, post_ms);
        curl_easy_setopt(transfer, CURLOPT_WRITEFUNCTION, &discard_reply);
        curl_easy_setopt(transfer, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(transfer, CURLOPT_XFERINFOFUNCTION, &check_abort);
        curl_easy_setopt(transfer, CURLOPT_XFERINFODATA, &abort);
        // The body goes with the request; no "Expect: 100-continue" round trip.
        curl_slist* headers = curl_slist_append(nullptr, "Expect:");
        curl_easy_setopt(transfer, CURLOPT_HTTPHEADER, headers);

        // The head values are escaped like the events: a publisher or title with "&", "=" or a
        // blank would otherwise add fields to the post or break its form encoding.
        const std::string head = "user=" + url_escape(user_id) + "&publisher=" + url_escape(publisher) +
                                 "&title=" + url_escape(title) + "&language=" + url_escape(language) +
                                 "&version=" + url_escape(version);
        std::vector<std::string> events;
        while (!abort) {
            std::string body = head;
            std::uint64_t dropped_before = 0;
            events.clear();
            {
                std::lock_guard<std::recursive_mutex> guard(lock);
                dropped_before = dropped;
                for (std::size_t i = 0; i < queue.size() && events.size() < max_events_per_post; ++i)
                    events.push_back(queue[i]);
            }
            std::size_t n = 0;
            for (const std::string& event : events) {
                body += "&post" + std::to_string(n) + "=" + url_escape(event);
                ++n;
                if (body.size() > post_body_limit)
                    break;
            }
            if (n == 0)
                break;
            curl_easy_setopt(transfer, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
            curl_easy_setopt(transfer, CURLOPT_COPYPOSTFIELDS, body.c_str());
            if (curl_easy_perform(transfer) != CURLE_OK)
                break;
            std::lock_guard<std::recursive_mutex> guard(lock);
            // Events the cap dropped meanwhile were the oldest of this batch.
            const std::uint64_t gone = dropped - dropped_before;
            std::size_t remove = gone < n ? n - static_cast<std::size_t>(gone) : 0;
            while (remove-- > 0 && !queue.empty())
                queue.pop_front();
        }
        curl_easy_cleanup(transfer);
        curl_slist_free_all(headers);
    }
    save_state();
    {
        std::lock_guard<std::mutex> guard(done_mutex);
        sender_running = false;
    }
    done.notify_all();
}

}  // namespace velto::kit::net
