#pragma once
// libcurl's process-wide set-up. The application makes one CurlGlobal when it starts, before any
// transfer and any other thread, and lets it go at exit, which cleans libcurl up again. Holders
// may nest: the set-up runs for the first and the clean-up after the last.
namespace velto::kit::net {

class CurlGlobal {
public:
    CurlGlobal();
    ~CurlGlobal();
    CurlGlobal(const CurlGlobal&) = delete;
    CurlGlobal& operator=(const CurlGlobal&) = delete;

    // False when libcurl could not be set up (transfers then fail).
    bool ok() const { return ok_; }
    // Whether a holder is alive.
    static bool active();

private:
    bool ok_;
};

}  // namespace velto::kit::net
