#pragma once
// Helpers shared by the resource kinds of the framework and of velto::kit.
#include "kit/app/kit_app_base.h"
#include "resources/resource_manager.h"

#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Kit::detail {

// A memory size as a resource reports it: 0 to 4 GiB - 1.
inline std::uint32_t clamp_resource_size(std::int64_t bytes)
{
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(bytes, 0, std::numeric_limits<std::uint32_t>::max()));
}

// The content of the resource of type R under the type key and path: what `member` of the
// resource holds, empty without manager. Without a manager argument, the application's.
template <class R, class Content>
boost::shared_ptr<Content> resource_content(velto::resources::ResourceManager* manager, const char* type,
                                            const std::string& path, boost::shared_ptr<Content> R::*member)
{
    if (!manager)
        return boost::shared_ptr<Content>();
    const auto resource = boost::dynamic_pointer_cast<R>(manager->get(type, path, ""));
    return resource ? (*resource).*member : boost::shared_ptr<Content>();
}

inline velto::resources::ResourceManager* application_resources()
{
    return kit_app_instance ? kit_app_instance->mGroupResourceManager : nullptr;
}

}  // namespace Kit::detail
