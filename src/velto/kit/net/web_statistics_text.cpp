// The texts of the statistics client: escaping, the user id and the hardware event.
#include "crypt/md5.h"
#include "platform/win32/windows/window.h"
#include "velto/kit/net/web_statistics.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>

namespace velto::kit::net {

namespace {

constexpr char hex_digits[] = "0123456789abcdef";

bool kept_as_is(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '~' || c == '!' ||
           c == '*' || c == '(' || c == ')' || c == '\'';
}

}  // namespace

std::string url_escape(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (kept_as_is(c)) {
            result += ch;
        } else {
            result += '%';
            result += hex_digits[c >> 4];
            result += hex_digits[c & 15];
        }
    }
    return result;
}

std::string user_id_from_guid_text(std::string_view guid_text)
{
    crypt::Md5 md5;
    md5.init();
    md5.update(guid_text.data(), guid_text.size());
    const std::uint8_t* digest = md5.finish();
    std::string id;
    for (int i = 0; i < 8; ++i) {
        id += hex_digits[digest[i] >> 4];
        id += hex_digits[digest[i] & 15];
    }
    return id;
}

std::string hardware_event_value()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    const std::uint64_t memory_mib = pages > 0 && page_size > 0 ? (static_cast<std::uint64_t>(pages) *
                                                                   static_cast<std::uint64_t>(page_size)) >>
                                                                      20
                                                                : 0;
    const long cores = sysconf(_SC_NPROCESSORS_CONF);
    // The system's version: the kernel release's first two numbers.
    int major = 0, minor = 0;
    utsname name{};
    if (uname(&name) == 0)
        std::sscanf(name.release, "%d.%d", &major, &minor);
    return "#hardware&lx=" + std::to_string(GetSystemMetrics(SM_CXSCREEN)) +
           "&ly=" + std::to_string(GetSystemMetrics(SM_CYSCREEN)) + "&mem=" + std::to_string(memory_mib) +
           "&cores=" + std::to_string(cores > 0 ? cores : 1) + "&os=" + std::to_string(major) + "." +
           std::to_string(minor);
}

}  // namespace velto::kit::net
