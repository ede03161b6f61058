#include "velto/kit/anim/controlled_obj.h"

#include "velto/io/clone_context.h"
#include "velto/io/factory.h"
#include "velto/io/ref_ptr_io.h"

#include <optional>

namespace velto::g {

ControlledObjMixin::ControlledObjMixin(const ControlledObjMixin& other, ControlledObj* owner)
{
    // One clone operation for the whole list when the copy is not part of a larger one.
    std::optional<CloneContext> own;
    if (!current_clone_context())
        own.emplace();
    for (const ControllerPtr& controller : other.controllers_)
        add_controller(clone_shared(controller), owner);
}

ControlledObjMixin::~ControlledObjMixin() = default;

ControlledObjMixin::ControllerList::iterator ControlledObjMixin::add_controller(const ControllerPtr& controller,
                                                                                ControlledObj* owner)
{
    if (controller)
        controller->set_target(owner);
    return controllers_.insert(controllers_.begin(), controller);
}

void ControlledObjMixin::remove_controller(const Controller* controller)
{
    for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
        if (it->get() == controller) {
            controllers_.erase(it);
            return;
        }
    }
}

void ControlledObjMixin::share_controllers(const ControlledObjMixin& other)
{
    if (this != &other)
        controllers_ = other.controllers_;
}

void ControlledObjMixin::update(float t, ControlledObj* owner)
{
    for (auto it = controllers_.begin(); it != controllers_.end();) {
        const auto current = it++;
        // Held while it runs, so a controller that removes itself is not destroyed under way.
        const ControllerPtr controller = *current;
        if (!controller)
            continue;
        if (controller->finished()) {
            controllers_.erase(current);
            continue;
        }
        controller->set_target(owner);
        controller->update(t);
    }
}

void ControlledObjMixin::write(io::OStream& out) const
{
    io::write_pod32(out, static_cast<std::int32_t>(controllers_.size()));
    for (const ControllerPtr& controller : controllers_) {
        if (controller)
            out.write_object(controller.get());
        else
            out.write_object(nullptr, controller_class_name);
    }
}

void ControlledObjMixin::read(io::IStream& in)
{
    std::int32_t count = 0;
    io::read_pod32(in, count);
    // Every entry takes at least four bytes, so a damaged count ends at the first failed read.
    for (std::int32_t i = 0; i < count && in; ++i) {
        ControllerPtr controller;
        io::read_shared_object(in, controller);
        if (!in)
            break;
        controllers_.push_back(controller);
    }
}

ControlledObj& ControlledObj::operator=(const ControlledObj& other)
{
    share_controllers(other);
    return *this;
}

}  // namespace velto::g
