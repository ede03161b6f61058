#pragma once
// The overlay files registered for a document: read after the document itself and merged into
// it, in the order they were registered.
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace velto::kit::xml::detail {

class OverlayRegistry {
public:
    // Names are compared with "\" read as "/", so either spelling finds the overlays.
    void add(const std::string& document, const std::string& overlay);
    std::vector<std::string> overlays(const std::string& document) const;

private:
    mutable std::mutex lock_;
    std::map<std::string, std::vector<std::string>> lists_;
};

}  // namespace velto::kit::xml::detail
