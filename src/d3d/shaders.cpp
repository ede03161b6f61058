/*
 * Streams the shader dictionary and keeps the fixed table of shader constants. A ShaderType key is
 * saved as a version byte plus fifteen 32-bit words, and it is compared by laying those words out
 * in one array. A ShaderPair is saved as its version byte alone. The dictionary saves and loads
 * its entries as key records followed by shared references, checking the stream between steps. The
 * constant layout is a function-local static, built before main by a namespace-scope reference,
 * and find_shader_constant searches it by key.
 */
#include "d3d/shaders.h"

#include "velto/io/factory.h"
#include "velto/io/ref_ptr_io.h"

#include <algorithm>

namespace velto::g::d3d {

namespace {

// Factories for the three streamed classes, each created under the class-name string matching its
// type.
const Factory<ShaderType> shader_type_factory("class velto::g::d3d::ShaderType");
const Factory<ShaderPair> shader_pair_factory("class velto::g::d3d::ShaderPair");
const Factory<ShadersDictionary> shaders_dictionary_factory("class velto::g::d3d::ShadersDictionary");

// Every record here begins with this byte. Loading reads it but accepts any value.
constexpr std::uint8_t record_version = 0;

template <std::size_t N>
void write_words(io::OStream& out, const std::array<std::uint32_t, N>& words)
{
    for (std::uint32_t w : words)
        io::write_pod32(out, w);
}

template <std::size_t N>
void read_words(io::IStream& in, std::array<std::uint32_t, N>& words)
{
    for (std::uint32_t& w : words)
        io::read_pod32(in, w);
}

// The fifteen words in their order.
std::array<std::uint32_t, 15> words_of(const ShaderType& t)
{
    std::array<std::uint32_t, 15> all{};
    std::copy(t.scalars.begin(), t.scalars.end(), all.begin());
    std::copy(t.array8.begin(), t.array8.end(), all.begin() + 5);
    std::copy(t.array2.begin(), t.array2.end(), all.begin() + 13);
    return all;
}

}  // namespace

void ShaderType::save(io::OStream& out) const
{
    out.write_bytes(&record_version, 1);
    write_words(out, scalars);
    write_words(out, array8);
    write_words(out, array2);
}

void ShaderType::load(io::IStream& in)
{
    std::uint8_t version = 0;
    in.read_byte(version);  // not checked
    read_words(in, scalars);
    read_words(in, array8);
    read_words(in, array2);
}

// std::array compares lexicographically, so the first word that differs decides. With equal
// scalars, array8[0] of 1 sorts before 2 whatever follows, which gives the strict order the
// dictionary's std::map needs.
bool ShaderType::operator<(const ShaderType& other) const { return words_of(*this) < words_of(other); }

bool ShaderType::operator==(const ShaderType& other) const { return words_of(*this) == words_of(other); }

void ShaderPair::save(io::OStream& out) const { out.write_bytes(&record_version, 1); }

void ShaderPair::load(io::IStream& in)
{
    std::uint8_t version = 0;
    in.read_byte(version);
}

void ShadersDictionary::save(io::OStream& out) const
{
    out.write_bytes(&record_version, 1);
    // The count is written before any entry. If the loop stops early, the stream holds fewer
    // entries than this count says.
    io::write_pod32(out, static_cast<std::int32_t>(entries.size()));
    for (const auto& entry : entries) {
        if (!out)
            break;
        entry.first.save(out);
        io::write_shared_ptr(out, entry.second);
    }
}

// The key and value are reused across iterations. The map stores copies of the key and of the
// shared pointer, so each entry is independent.
void ShadersDictionary::load(io::IStream& in)
{
    std::uint8_t version = 0;
    in.read_byte(version);  // not checked
    entries.clear();
    std::int32_t count = 0;
    io::read_pod32(in, count);
    if (!in)
        return;
    ShaderType key;
    boost::shared_ptr<ShaderPair> value;
    // A zero or negative count reads no entries and leaves the dictionary empty.
    while (count-- > 0) {
        key.load(in);
        if (!in)
            return;
        io::read_shared_ptr(in, value);
        if (!in)
            return;
        // Assigning overwrites, so a repeated key keeps the value read last.
        entries[key] = value;
    }
}

const std::vector<ShaderConstantInfo>& shader_constant_layout()
{
    // The vertex and pixel entries reuse registers 4-9 because they number different register
    // files. The bones array starts at 64 and spans 48 float4x4 constants.
    static const std::vector<ShaderConstantInfo> layout = {
        {"light_ambient", "light_ambient", "float4", 4, false},
        {"pvl_pos", "pvl_position", "float4", 5, false},
        {"pvl_dir", "pvl_direction", "float4", 6, false},
        {"pvl_att", "pvl_attenuation", "float4", 7, false},
        {"pvl_diff", "pvl_diffuse", "float4", 8, false},
        {"pvl_spec", "pvl_specular", "float4", 9, false},
        {"pvl_spot", "pvl_spot", "float4", 10, false},
        {"ppl_pos", "ppl_position", "float4", 4, false},
        {"ppl_dir", "ppl_direction", "float4", 5, false},
        {"ppl_att", "ppl_attenuation", "float4", 6, false},
        {"ppl_diff", "ppl_diffuse", "float4", 7, false},
        {"ppl_spec", "ppl_specular", "float4", 8, false},
        {"ppl_spot", "ppl_spot", "float4", 9, false},
        {"v_eye_direction", "v_eye_direction", "float4", 54, false},
        {"p_eye_direction", "p_eye_direction", "float4", 17, false},
        {"v_eye_position", "v_eye_position", "float4", 55, false},
        {"p_eye_position", "p_eye_position", "float4", 18, false},
        {"world_view_projection", "world_view_proj", "float4x4", 0, false},
        {"inp_texture_transform", "inp_texture_transform", "float4x4", 56, false},
        {"bones", "bones[48]", "float4x4", 64, true},
    };
    return layout;
}

namespace {
// Built when the program starts.
const std::vector<ShaderConstantInfo>& layout_at_start = shader_constant_layout();
}  // namespace

// Linear search over twenty rows. The returned pointer points into the static vector and stays
// valid for the program's life.
const ShaderConstantInfo* find_shader_constant(const std::string& key)
{
    for (const ShaderConstantInfo& info : shader_constant_layout())
        if (info.key == key)
            return &info;
    return nullptr;
}

ShadersProcessor::ShadersProcessor(Device* device) : device_(device)
{
    // Starts with one entry holding the default, all-zero configuration.
    entries_.push_back(Entry{device, this, ShaderType()});
}

}  // namespace velto::g::d3d
