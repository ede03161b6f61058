#pragma once
// The shader dictionary of a device: pipeline configuration keys (ShaderType) mapped to the
// shader programs made for them (ShaderPair), both object-stream objects, and the fixed layout
// of the shader constants (names, types and registers of lights, eye, matrices and bones).
#include "velto/io/stream.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velto::g::d3d {

class Device;

// A pipeline configuration: fifteen opaque selector words, ordered word by word as unsigned
// numbers (the five scalars, then the eight and the two of the arrays).
class ShaderType : public io::Object {
public:
    ShaderType() = default;
    ShaderType(const ShaderType&) = default;
    ShaderType& operator=(const ShaderType&) = default;

    // Version byte 0, then the fifteen words: 61 bytes.
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;

    bool operator<(const ShaderType& other) const;
    bool operator==(const ShaderType& other) const;

    std::array<std::uint32_t, 5> scalars{};
    std::array<std::uint32_t, 8> array8{};
    std::array<std::uint32_t, 2> array2{};
};

// The shader programs of one configuration. It keeps no programs across streams: its record
// is its version byte.
class ShaderPair : public io::Object {
public:
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
};

class ShadersDictionary : public io::Object {
public:
    using Map = std::map<ShaderType, boost::shared_ptr<ShaderPair>>;

    // Version byte 0, the entry count, then each key record and its value as a shared
    // reference, in key order; stops at the first entry after which the stream failed.
    void save(io::OStream& out) const override;
    // Empties the dictionary, then reads entries until the count runs out or the stream fails;
    // a key read twice keeps the value read last.
    void load(io::IStream& in) override;

    Map entries;
};

// One shader constant: the layer's key, the declaration in shader source (with the array size
// for arrays), the element type, the first constant register and whether it is an array.
struct ShaderConstantInfo {
    std::string key;
    std::string declaration;
    std::string type;
    std::int32_t register_index;
    bool is_array;
};

// The twenty constants, fixed at start-up: the vertex-shader layout ("pvl_", "v_", matrices,
// bones) and the pixel-shader layout ("ppl_", "p_"), which numbers the other register file.
const std::vector<ShaderConstantInfo>& shader_constant_layout();
// The constant of a key, or null.
const ShaderConstantInfo* find_shader_constant(const std::string& key);

// The device's shader state: the current configuration key, its entries, bone matrices and
// light vectors, all at their starting values; nothing changes them yet.
class ShadersProcessor {
public:
    struct Entry {
        Device* device;
        ShadersProcessor* processor;
        ShaderType type;
    };

    explicit ShadersProcessor(Device* device);

    Device* device() const { return device_; }
    const ShaderType& type() const { return type_; }
    const std::vector<Entry>& entries() const { return entries_; }

    static constexpr int bone_count = 48;

private:
    Device* device_;
    std::array<std::array<float, 16>, bone_count> bones_{};
    ShaderType type_;
    std::vector<Entry> entries_;
    std::vector<std::uint8_t> vertex_code_;
    std::vector<std::uint8_t> pixel_code_;
    std::uint8_t flags_ = 0;
    std::array<float, 4> light_a_{0, 0, 0, 1};
    std::array<float, 4> light_b_{0, 0, 0, 1};
    std::array<float, 4> light_c_{0, 0, 0, 1};
    std::array<float, 4> zero_{0, 0, 0, 0};
    std::array<float, 3> direction_{-1, 0, 0};
    std::array<float, 3> scale_{1, 1, 1};
};

}  // namespace velto::g::d3d
