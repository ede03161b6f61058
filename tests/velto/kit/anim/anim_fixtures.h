#pragma once
// Helpers of the controller and track tests: records written and read without a stream header,
// whole object streams, and a controller that records its updates.
#include "velto/io/factory.h"
#include "velto/io/stream.h"
#include "velto/io/stream_fixtures.h"
#include "velto/kit/a3d/streams/factories.h"
#include "velto/kit/anim/controlled_obj.h"
#include "velto/kit/anim/controller.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace anim_fixtures {

// The track classes travel under their registered names.
inline const bool factories_registered = (velto::kit::a3d::register_factories(), true);

using stream_fixtures::Bytes;
using stream_fixtures::hex;

// The bytes an object's save writes.
template <class T>
std::string record_of(const T& object)
{
    std::stringbuf buffer(std::ios_base::out | std::ios_base::binary);
    velto::io::OStream out(&buffer);
    object.save(out);
    EXPECT_TRUE(out) << "writing the record failed";
    return buffer.str();
}

// Loads an object from record bytes (no stream header); the stream's state afterwards.
struct RecordReader {
    std::stringbuf buffer;
    velto::io::IStream in;
    explicit RecordReader(const std::string& bytes)
        : buffer(bytes, std::ios_base::in | std::ios_base::binary), in(&buffer)
    {}
    bool at_end() { return in.bytes_remaining() == 0; }
};

// A whole stream: the header, then each object record.
inline std::string stream_of(const std::vector<const velto::io::Object*>& objects)
{
    std::stringbuf buffer(std::ios_base::out | std::ios_base::binary);
    velto::io::OStream out(&buffer);
    out.write_header();
    for (const velto::io::Object* object : objects)
        out.write_object(object);
    EXPECT_TRUE(out) << "writing the stream failed";
    return buffer.str();
}

struct StreamReader {
    std::stringbuf buffer;
    velto::io::IStream in;
    explicit StreamReader(const std::string& bytes)
        : buffer(bytes, std::ios_base::in | std::ios_base::binary), in(&buffer)
    {
        in.read_header();
    }
};

// Reads the one object of a (damaged) stream, once without and once with stream exceptions, and
// hands what came out (possibly none) to `use`. Failed reads and unknown classes end quietly.
template <class Use>
void read_damaged_object(const std::string& bytes, Use use)
{
    for (std::uint32_t mask : {0u, 0xFFu}) {
        StreamReader r(bytes);
        try {
            r.in.exceptions(mask);
            std::unique_ptr<velto::io::Object> object(r.in.read_object());
            use(object.get());
        } catch (const velto::io::Failure&) {
        } catch (const velto::FactoryExc&) {
        }
    }
}

// Every truncation of the bytes, then every byte flipped by 0xFF, 0x80 and 0x01, each handed to
// `read`.
template <class Read>
void for_each_damaged_copy(const std::string& bytes, Read read)
{
    for (std::size_t length = 0; length < bytes.size(); ++length)
        read(bytes.substr(0, length));
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        for (char flip : {'\xFF', '\x80', '\x01'}) {
            std::string damaged = bytes;
            damaged[at] = static_cast<char>(damaged[at] ^ flip);
            read(damaged);
        }
    }
}

// A controller that records the scene times it was updated with and the target it had.
struct ProbeController : velto::g::Controller {
    std::string name;
    std::vector<std::string>* log = nullptr;
    velto::g::ControlledObj* seen_target = nullptr;
    float last_t = -1;

    ProbeController() = default;
    explicit ProbeController(std::string n, std::vector<std::string>* l = nullptr) : name(std::move(n)), log(l) {}

    void update(float t) override
    {
        last_t = t;
        seen_target = target();
        if (log)
            log->push_back(name);
    }
    void save(velto::io::OStream& out) const override
    {
        Controller::save(out);
        out.write_string(name);
    }
    void load(velto::io::IStream& in) override
    {
        Controller::load(in);
        in.read_string(name);
    }
};

inline const std::string probe_name = "class velto::test::ProbeController";
inline const velto::Factory<ProbeController> probe_factory{probe_name};
// A controlled object that travels in streams by itself.
inline const velto::Factory<velto::g::ControlledObj> controlled_obj_factory{"class velto::test::ControlledObj"};

}  // namespace anim_fixtures
