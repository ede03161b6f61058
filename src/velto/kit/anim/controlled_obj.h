#pragma once
// Controlled objects: scene objects that hold an ordered list of shared controllers and run them
// whenever the scene time is set.
#include "velto/io/stream.h"
#include "velto/kit/anim/controller.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <list>
#include <string_view>

namespace velto::g {

// The class name a null entry of a controller list is written under.
inline constexpr std::string_view controller_class_name = "class velto::g::Controller";

class ControlledObjMixin {
public:
    using ControllerPtr = boost::shared_ptr<Controller>;
    using ControllerList = std::list<ControllerPtr>;

    ControlledObjMixin() = default;
    // Clones every controller of the other list through the factory registry (a controller held
    // twice within one clone is cloned once) and adds each with the new owner. Each clone goes to
    // the front, so the copy holds them in reverse order. FactoryExc for an unregistered class.
    ControlledObjMixin(const ControlledObjMixin& other, ControlledObj* owner);
    ControlledObjMixin(const ControlledObjMixin&) = delete;
    ControlledObjMixin& operator=(const ControlledObjMixin&) = delete;
    virtual ~ControlledObjMixin();

    // Sets the controller's target to the owner (when there is a controller) and inserts it at
    // the front; returns the new entry's position.
    ControllerList::iterator add_controller(const ControllerPtr& controller, ControlledObj* owner);
    // Erases the first entry holding the controller; nothing when none does.
    virtual void remove_controller(const Controller* controller);
    // Replaces the list by the other's controllers: the same objects, shared, in the same order.
    void share_controllers(const ControlledObjMixin& other);

    // Runs the list front to back: null entries are skipped, finished controllers are dropped,
    // every other controller gets the owner as its target and then the scene time.
    void update(float t, ControlledObj* owner);

    // The list record: an int32 count, then each controller as an object record under its class
    // name. Reading appends to the back, in the file's order, and sets no target.
    void write(io::OStream& out) const;
    void read(io::IStream& in);

    const ControllerList& controllers() const { return controllers_; }
    ControllerList& controllers() { return controllers_; }

private:
    ControllerList controllers_;
};

class ControlledObj : public io::Object, public ControlledObjMixin {
public:
    ControlledObj() = default;
    ControlledObj(const ControlledObj& other) : io::Object(other), ControlledObjMixin(other, this) {}
    // Shares the other object's controllers in the same order.
    ControlledObj& operator=(const ControlledObj& other);
    ~ControlledObj() override = default;

    void save(io::OStream& out) const override { ControlledObjMixin::write(out); }
    void load(io::IStream& in) override { ControlledObjMixin::read(in); }

    virtual ControllerList::iterator add_controller(const ControllerPtr& controller)
    {
        return ControlledObjMixin::add_controller(controller, this);
    }
    virtual void update(float t) { ControlledObjMixin::update(t, this); }
};

}  // namespace velto::g
