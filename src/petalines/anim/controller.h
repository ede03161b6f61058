#pragma once
// Everything on the board that takes time is a controller: the level steps each one every frame,
// with the frame time in seconds, until it declares itself finished. The rules of the game never
// wait on a timer; they start a controller and go on in its completion.
#include <boost/shared_ptr.hpp>

#include <list>

namespace velto::petalines {

class Controller {
public:
    virtual ~Controller() = default;

    virtual void update(float dt) = 0;

    // Once finished, a controller stays finished.
    void finish() { finished_ = true; }
    bool is_finished() const { return finished_; }

private:
    bool finished_ = false;
};

using ControllerList = std::list<boost::shared_ptr<Controller>>;

// One pass over the list: a finished controller is dropped, every other one is stepped with dt.
// A controller appended during the pass, by an update or a completion, is stepped in the same
// pass; one that finishes in its update is dropped by the next pass.
void update_controllers(ControllerList& controllers, float dt);

}  // namespace velto::petalines
