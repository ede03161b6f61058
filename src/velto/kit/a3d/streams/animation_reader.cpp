/*
 * Fills an Animation from an a3d scene stream and from its sound companion. read_a3d_animation
 * clears the animation and reads a version clamped into 0..scene_file_version. It then reads the
 * object records and, in a fixed order, each section that version carries, with one helper above
 * per section. Counts come from detail::read_bounded_count with the smallest record size, and each
 * loop stops at the first failed read. read_a3d_sounds reads its own version, appends the events
 * it reads, then reads one looping flag.
 */
#include "velto/kit/a3d/streams/animation_reader.h"

#include "velto/io/ref_ptr_io.h"
#include "velto/kit/a3d/detail/container_count.h"
#include "velto/kit/a3d/streams/object_reader.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velto::kit::a3d {

namespace {

// The smallest records a count can stand for.
constexpr std::size_t object_record_size = 36;
constexpr std::size_t named_entry_size = 8;
constexpr std::size_t camera_entry_size = 8;
constexpr std::size_t sound_entry_size = 8;

void read_named_transformations(io::IStream& in, Animation& animation)
{
    auto& named = animation.get_named_transformations();
    named.clear();
    const std::uint32_t count = detail::read_bounded_count(in, named_entry_size, false);
    // Stops at the first failed read instead of running through the rest of the count.
    for (std::uint32_t i = 0; i < count && in; ++i) {
        std::string name;
        in.read_string(name);
        g::TransformationController controller;
        controller.load(in);
        // An entry is kept only when both its name and its controller were read; a repeated name
        // overwrites the earlier entry.
        if (in)
            named[name] = controller;
    }
}

// Version 2: one camera, in use at every time.
void read_fixed_camera(io::IStream& in, Animation& animation)
{
    std::uint8_t has_camera = 0;
    in.read_byte(has_camera);
    if (!in || !has_camera)
        return;
    const auto camera = boost::make_shared<Camera>();
    // The camera is in the map under its fixed name before its record is read.
    animation.get_cameras()[fixed_camera_name] = camera;
    camera->load(in);
    if (!animation.get_camera_track())
        animation.set_camera_track(boost::make_shared<Animation::CameraTrack>());
    Animation::CameraTrack& track = *animation.get_camera_track();
    track.insert({fixed_camera_name, 0.0f});
    // With this as the only key, key_at(0).time is 0, so both values passed are 0.
    track.set_range(track.key_at(0).time, 0.0f);
}

void read_cameras(io::IStream& in, Animation& animation)
{
    auto& cameras = animation.get_cameras();
    cameras.clear();
    const std::uint32_t count = detail::read_bounded_count(in, camera_entry_size, false);
    for (std::uint32_t i = 0; i < count && in; ++i) {
        std::string name;
        in.read_string(name);
        Animation::CameraPtr camera;
        io::read_shared_ptr(in, camera);
        if (!in)
            break;
        // A later entry of one name replaces an earlier one; a null entry leaves no camera.
        if (camera)
            cameras[name] = camera;
        else
            cameras.erase(name);
    }
    // Read after the entries and set just as read, so a null track from the file replaces any
    // track held before.
    boost::shared_ptr<Animation::CameraTrack> track;
    io::read_shared_ptr(in, track);
    animation.set_camera_track(track);
}

void read_event_record(io::IStream& in, Animation::SoundInfo& event)
{
    // Each record carries its own version: 1 or lower gives only the name, 2 adds the start time
    // and the loop and fade-in bytes, and 3 or more adds the stop time.
    std::int32_t version = 0;
    io::read_pod32(in, version);
    in.read_string(event.name);
    if (version > 1) {
        io::read_pod32(in, event.start_time);
        std::uint8_t loop = 0;
        std::uint8_t fade_in = 0;
        in.read_byte(loop);
        in.read_byte(fade_in);
        event.loop = loop != 0;
        event.fade_in = fade_in != 0;
    }
    if (version > 2)
        io::read_pod32(in, event.stop_time);
}

// Start times in ascending order; a time that is no number sorts last, so the order stays strict.
float sort_key(const Animation::SoundInfoPtr& event)
{
    return std::isnan(event->start_time) ? std::numeric_limits<float>::infinity() : event->start_time;
}

}  // namespace

io::IStream& read_a3d_animation(io::IStream& in, Animation& animation)
{
    animation.clear();
    animation.get_fog() = Fog();
    std::int32_t version = 0;
    io::read_pod32(in, version);
    // A negative version reads as 0 and one above 7 as 7; for example, 9 takes the version-7
    // layout.
    version = std::clamp(version, 0, scene_file_version);

    const std::uint32_t count = detail::read_bounded_count(in, object_record_size, false);
    for (std::uint32_t i = 0; i < count && in; ++i) {
        const auto object = boost::make_shared<Object>();
        // Pushed before its record is read, so a damaged record leaves a partly read object in the
        // list.
        animation.get_objects().push_back(object);
        read_a3d_object(in, *object);
    }
    if (version >= 1)
        read_named_transformations(in, animation);
    animation.set_current_camera(nullptr);
    if (version == 2)
        read_fixed_camera(in, animation);
    if (version >= 3)
        read_cameras(in, animation);
    if (version >= 4) {
        std::uint8_t untransformed = animation.is_untransformed_path();
        in.read_byte(untransformed);
        animation.set_untransformed_path(untransformed != 0);
    }
    animation.reset_render_chunks();
    std::int32_t reserved[2] = {-1, -1};
    if (version >= 6) {
        io::read_pod32(in, reserved[0]);
        io::read_pod32(in, reserved[1]);
    }
    animation.set_reserved(reserved[0], reserved[1]);
    // Without a fog record, the fog keeps the defaults set above and is disabled.
    if (version >= 7)
        animation.get_fog().read_record(in);
    else
        animation.get_fog().set_enabled(false);
    return in;
}

void Animation::read_a3d_sounds(io::IStream& in)
{
    std::int32_t version = 0;
    io::read_pod32(in, version);
    version = std::clamp(version, 0, sound_file_version);

    std::vector<SoundInfoPtr> events;
    const std::uint32_t count = detail::read_bounded_count(in, sound_entry_size, version == 2);
    for (std::uint32_t i = 0; i < count && in; ++i) {
        const auto event = boost::make_shared<SoundInfo>();
        if (version <= 1) {
            float start = 0.0f;
            // Versions 0 and 1 put the start time before each record.
            io::read_pod32(in, start);
            if (version == 0) {
                in.read_string(event->name);
            } else {
                // The record's own time and flags are not this layout's.
                read_event_record(in, *event);
                // Keeping only the name resets loop, fade-in and stop time to the values of a new
                // SoundInfo.
                const std::string name = std::move(event->name);
                *event = SoundInfo();
                event->name = name;
            }
            event->start_time = start;
        } else {
            read_event_record(in, *event);
        }
        // Only events that were read whole are kept.
        if (in)
            events.push_back(event);
    }
    // Only the old layouts are sorted. For example, start times 2, NaN, 1 become 1, 2, NaN, and
    // equal times keep their file order.
    if (version <= 1) {
        std::stable_sort(events.begin(), events.end(),
                         [](const SoundInfoPtr& a, const SoundInfoPtr& b) { return sort_key(a) < sort_key(b); });
    }
    // Appended, so events already held stay ahead of the new ones.
    sound_events_.insert(sound_events_.end(), events.begin(), events.end());
    std::uint8_t looping = looping_;
    in.read_byte(looping);
    looping_ = looping != 0;
}

}  // namespace velto::kit::a3d
