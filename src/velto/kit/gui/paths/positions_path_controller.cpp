/*
 * Walks a floating-point position along the points of a PositionsPath one segment at a time, with
 * all state in _Impl_. set_reversed starts a run: it picks the first or last index, puts the
 * position there and sums every segment's length into total. Each update adds dt to the time spent
 * in the current segment and samples the position on that segment. Time that runs past a segment's
 * end is carried into the next segment through next_index and prepare_segment, until none is left
 * or the path ends. travelled grows by speed times dt and feeds get_progress.
 */
#include "velto/kit/gui/paths/positions_path_controller.h"

#include "velto/errors/exception.h"
#include "velto/kit/gui/paths/positions_path.h"

#include <cmath>

namespace velto::kit {

namespace {

// Euclidean length of a segment's delta.
float length_of(float dx, float dy) { return std::sqrt(dx * dx + dy * dy); }

}  // namespace

struct PositionsPathController::_Impl_ {
    // The point after i in the run's direction; -1 at an end that does not wrap.
    int next_index(int i) const;
    bool prepare_segment();
    // Moves within the current segment; answers the time left over past its end.
    float sample();
    void end_run();

    // Not owned. Every point lookup through it raises std::runtime_error for an index past the
    // end.
    PositionsPath* path;
    float speed = 1.0f;
    // Seconds spent in the current segment, including time carried over from the segment before.
    float segment_time = 0.0f;
    int index = 0;
    Position segment_start;
    Position position;
    Position segment_delta;
    float segment_length = 0.0f;
    // True while segment_start, segment_delta and segment_length describe the segment that leaves
    // index. Cleared by set_reversed so that the first update prepares it.
    bool segment_ready = false;
    // Starts true, so update does nothing until set_reversed is called.
    bool finished = true;
    bool reversed = false;
    // Distance credited so far, against total, the forward sum of all segment lengths.
    float travelled = 0.0f;
    float total = 0.0f;
    bool looped = false;
};

// With n = 4 going forwards, i = 3 gives 0 when looped and -1 otherwise. Reversed, i = 0 gives 3
// or -1.
int PositionsPathController::_Impl_::next_index(int i) const
{
    const int n = path->size();
    if (reversed)
        return i - 1 >= 0 ? i - 1 : (looped ? n - 1 : -1);
    return i + 1 < n ? i + 1 : (looped ? 0 : -1);
}

// Always sets segment_start, even at an end, so a finished run rests on the point at index.
// Returns false when there is no next point.
bool PositionsPathController::_Impl_::prepare_segment()
{
    const math::Point2<int>& start = path->position(static_cast<std::uint32_t>(index));
    segment_start = {static_cast<float>(start.x), static_cast<float>(start.y)};
    const int next = next_index(index);
    segment_ready = next >= 0;
    if (!segment_ready)
        return false;
    const math::Point2<int>& end = path->position(static_cast<std::uint32_t>(next));
    segment_delta = {static_cast<float>(end.x) - segment_start.x, static_cast<float>(end.y) - segment_start.y};
    segment_length = length_of(segment_delta.x, segment_delta.y);
    return true;
}

// Speed is above 0 here because update checks it first. Example: speed 100, segment_time 0.3 and
// length 20 give distance 30, which clamps f from 1.5 to 1 and returns (30 - 20) / 100 = 0.1 s. A
// segment of no length returns all of its time.
float PositionsPathController::_Impl_::sample()
{
    const float distance = segment_time * speed;
    if (segment_length == 0.0f) {
        position = segment_start;
        return distance / speed;
    }
    float f = distance / segment_length;
    float left_over = 0.0f;
    if (f > 1.0f) {
        f = 1.0f;
        left_over = (distance - segment_length) / speed;
    }
    position = {segment_start.x + f * segment_delta.x, segment_start.y + f * segment_delta.y};
    return left_over;
}

// Setting travelled to total makes get_progress read exactly 1, both at a natural end and after
// finish().
void PositionsPathController::_Impl_::end_run()
{
    travelled = total;
    finished = true;
}

PositionsPathController::PositionsPathController(PositionsPath* path) : impl_(std::make_unique<_Impl_>())
{
    impl_->path = path;
}

PositionsPathController::~PositionsPathController() = default;

// For an empty path, index 0 or -1 (taken as a huge unsigned value) is past the end, so the lookup
// raises. total is summed forwards and is the same in both directions.
void PositionsPathController::set_reversed(bool reversed)
{
    _Impl_& m = *impl_;
    const int n = m.path->size();
    m.reversed = reversed;
    m.index = reversed ? n - 1 : 0;
    const math::Point2<int>& start = m.path->position(static_cast<std::uint32_t>(m.index));
    m.position = {static_cast<float>(start.x), static_cast<float>(start.y)};
    m.total = 0.0f;
    for (int i = 0; i + 1 < n; ++i) {
        const math::Point2<int>& a = m.path->position(static_cast<std::uint32_t>(i));
        const math::Point2<int>& b = m.path->position(static_cast<std::uint32_t>(i + 1));
        m.total += length_of(static_cast<float>(b.x - a.x), static_cast<float>(b.y - a.y));
    }
    m.travelled = 0.0f;
    m.segment_delta = {};
    m.segment_time = 0.0f;
    m.segment_ready = false;
    m.finished = false;
}

void PositionsPathController::update(float dt)
{
    _Impl_& m = *impl_;
    // The negated comparison also stops a NaN speed.
    if (m.finished || !(m.speed > 0.0f))
        return;
    // A path with a single point has no next point, so its run ends on the first update.
    if (!m.segment_ready && !m.prepare_segment()) {
        m.end_run();
        return;
    }
    m.segment_time += dt;
    float left_over = m.sample();
    // A lap over segments of no length uses up no time: after a lap that consumed nothing the
    // update stops where it stands instead of going round for ever.
    const int lap = m.path->size();
    // steps counts the segments entered in this update. Every lap of n of them, the left-over time
    // must have shrunk since the previous lap.
    int steps = 0;
    float left_over_at_lap = left_over;
    while (left_over != 0.0f) {
        if (++steps % lap == 0) {
            if (!(left_over < left_over_at_lap)) {
                // Drops the unconsumed time and returns before travelled is increased.
                m.segment_time = 0.0f;
                return;
            }
            left_over_at_lap = left_over;
        }
        // The segment just left had an end, unless looping was switched off meanwhile: then the
        // index stays and the segment below cannot be prepared.
        if (const int next = m.next_index(m.index); next >= 0)
            m.index = next;
        if (!m.prepare_segment()) {
            m.end_run();
            return;
        }
        // The time beyond the old segment's end becomes the time already spent in the new segment.
        m.segment_time = left_over;
        left_over = m.sample();
    }
    // Credited by speed and dt rather than by the distance sampled, which is how a looping run
    // goes past 1.
    m.travelled += m.speed * dt;
}

const PositionsPathController::Position& PositionsPathController::get_position() const { return impl_->position; }
void PositionsPathController::set_speed(float speed) { impl_->speed = speed; }
float PositionsPathController::get_speed() const { return impl_->speed; }
void PositionsPathController::set_looped(bool looped) { impl_->looped = looped; }
bool PositionsPathController::is_finished() const { return impl_->finished; }
bool PositionsPathController::is_reversed() const { return impl_->reversed; }
void PositionsPathController::finish() { impl_->end_run(); }

float PositionsPathController::get_progress() const
{
    if (impl_->total == 0.0f)
        return impl_->finished ? 1.0f : 0.0f;
    return impl_->travelled / impl_->total;
}

}  // namespace velto::kit
