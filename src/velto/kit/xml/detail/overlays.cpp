/*
 * Maps a normalised document name to its overlay names under a mutex; overlays returns a copy, so
 * callers can walk it while other threads add.
 */
#include "velto/kit/xml/detail/overlays.h"

#include <algorithm>

namespace velto::kit::xml::detail {

namespace {

std::string key_of(std::string name)
{
    // Only the document key is normalised; overlay names are stored as given.
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

}  // namespace

void OverlayRegistry::add(const std::string& document, const std::string& overlay)
{
    std::lock_guard<std::mutex> guard(lock_);
    lists_[key_of(document)].push_back(overlay);
}

std::vector<std::string> OverlayRegistry::overlays(const std::string& document) const
{
    std::lock_guard<std::mutex> guard(lock_);
    const auto it = lists_.find(key_of(document));
    return it == lists_.end() ? std::vector<std::string>() : it->second;
}

}  // namespace velto::kit::xml::detail
