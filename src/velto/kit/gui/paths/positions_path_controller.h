#pragma once
// Moves a floating-point position along a positions path at a constant speed, segment by
// segment, forwards or backwards, once or looping. A new controller does nothing until it is
// started with set_reversed. The path is not owned and must outlive the controller.
#include <memory>

namespace velto::kit {

class PositionsPath;

class PositionsPathController {
public:
    struct Position {
        float x = 0.0f;
        float y = 0.0f;
    };

    explicit PositionsPathController(PositionsPath* path);
    ~PositionsPathController();
    PositionsPathController(const PositionsPathController&) = delete;
    PositionsPathController& operator=(const PositionsPathController&) = delete;

    // (Re)starts the run from the last point (reversed) or the first; raises std::runtime_error
    // on an empty path. Speed and looping keep their values.
    void set_reversed(bool reversed);
    // Advances by dt seconds; one update may cross several segments. A looping run over
    // segments of no length stops at its position for the rest of the update.
    void update(float dt);
    const Position& get_position() const;
    // Path pixels per second; nothing moves unless it is above 0.
    void set_speed(float speed);
    float get_speed() const;
    // Takes effect at the next segment end.
    void set_looped(bool looped);
    bool is_finished() const;
    bool is_reversed() const;
    // Marks the run done where it stands.
    void finish();
    // Travelled distance over the path's length (past 1 while looping); 0 for a path of no length
    // that is still running, 1 once it finished.
    float get_progress() const;

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::kit
