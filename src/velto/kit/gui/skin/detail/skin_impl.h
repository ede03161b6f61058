#pragma once
// The skin's private state, shared by the files that implement it.
#include "velto/kit/gui/skin/skin.h"

#include <map>
#include <string>

namespace Kit {
class ResourceManager;
}

namespace velto::kit {

struct Skin::_Impl_ {
    bool common = false;
    bool texts_frozen = false;
    std::map<std::string, std::wstring> values;
    Kit::ResourceManager* resources = nullptr;
    std::map<std::string, Kit::ImagePtr> image_cache;
    std::map<std::string, AnimationDataPtr> animation_data_cache;
    std::map<std::string, boost::shared_ptr<a3d::Animation>> a3d_cache;
    std::map<std::string, Kit::ImagePtr> path_cache;

    void load_document(const std::string& file_name);
};

namespace detail {

// Wide skin text to narrow (UTF-8) and back.
std::string narrow(const std::wstring& text);
std::wstring widen(const std::string& text);
// The write time of the current language texts' file when they were last read, so that
// refresh_texts sees a change.
std::uint64_t& language_texts_write_time();

// The source named in the skin's errors.
inline constexpr const char* skin_source = "src/velto/kit/gui/Skin";

}  // namespace detail
}  // namespace velto::kit
