#pragma once
// The resource that stands for a load that produced nothing: a loader that returned no object or
// a load that threw on a loader thread. It is cached like any failed load, so waiting screens
// finish, and check_and_reload drops it so the next request loads again.
#include "resources/resource.h"

namespace velto::resources::detail {

class EmptyResource : public Resource {
public:
    using Resource::Resource;
    bool is_empty() const override { return true; }
};

}  // namespace velto::resources::detail
