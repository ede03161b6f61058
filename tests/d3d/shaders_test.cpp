// Shader dictionary: key order, the key and dictionary records, shared values, and the constant
// layout.
#include "d3d/shaders.h"

#include "velto/io/ref_ptr_io.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using velto::g::d3d::ShaderPair;
using velto::g::d3d::ShadersDictionary;
using velto::g::d3d::ShaderType;
using velto::io::IStream;
using velto::io::OStream;

// This is the number of bytes that write_header puts first. written() cuts them off and read_back
// puts them back, so it must equal the header's real length or every byte comparison shifts.
constexpr std::size_t header_size = 21;

// The bytes a writer puts after the stream header.
template <class Write>
std::string written(Write write)
{
    std::stringbuf buffer(std::ios_base::out | std::ios_base::binary);
    {
        // The stream's life ends in this scope before the buffer's contents are taken. The check
        // confirms that the writer left the stream good.
        OStream out(&buffer);
        out.write_header();
        write(out);
        EXPECT_TRUE(out);
    }
    // Only the body is kept. For example, a key record gives 61 bytes after the 21 header bytes.
    return buffer.str().substr(header_size);
}

// This builds a real header by writing one and puts it in front of the body, so read_header
// accepts it. expect_good is false when a test needs the read to fail, as with the cut record.
template <class Read>
void read_back(const std::string& body, Read read, bool expect_good = true)
{
    std::stringbuf header_buffer(std::ios_base::out | std::ios_base::binary);
    {
        OStream out(&header_buffer);
        out.write_header();
    }
    std::stringbuf buffer(header_buffer.str() + body, std::ios_base::in | std::ios_base::binary);
    IStream in(&buffer);
    in.read_header();
    read(in);
    EXPECT_EQ(static_cast<bool>(in), expect_good);
}

// The bytes come low first, so 0x01020300 gives the bytes 00 03 02 01.
std::string le32(std::uint32_t v)
{
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
}

// Word 0-4 of the scalars, 5-12 of array8, 13-14 of array2.
void set_word(ShaderType& t, std::size_t word, std::uint32_t value)
{
    // This maps a flat word number onto the three arrays. For example, word 7 is array8[2] and
    // word 14 is array2[1].
    if (word < 5)
        t.scalars[word] = value;
    else if (word < 13)
        t.array8[word - 5] = value;
    else
        t.array2[word - 13] = value;
}

// Every other word keeps its default value, so two such keys differ only in the words that were
// set.
ShaderType key_with(std::size_t word, std::uint32_t value)
{
    ShaderType t;
    set_word(t, word, value);
    return t;
}

TEST(ShaderType, OrdersWordByWordAsUnsignedNumbers)
{
    // 0x80000000 ranks above 0x7FFFFFFF only under an unsigned comparison, since as a signed
    // 32-bit number it would be negative.
    EXPECT_LT(key_with(0, 0x7FFFFFFF), key_with(0, 0x80000000));
    EXPECT_FALSE(key_with(0, 0x80000000) < key_with(0, 1));
    // Equal in the first fourteen words: the fifteenth decides.
    ShaderType a = key_with(14, 1), b = key_with(14, 2);
    // Word 2 is set the same in both keys, which shows that equal non-zero earlier words pass the
    // decision on.
    a.scalars[2] = b.scalars[2] = 9;
    EXPECT_LT(a, b);
    EXPECT_FALSE(b < a);
    // An earlier word outweighs every later one.
    ShaderType c = key_with(4, 1), d = key_with(5, 0xFFFFFFFF);
    // The keys are compared at word 4 first, where d has 0 and c has 1, so d's maximal word 5
    // never counts.
    EXPECT_LT(d, c);
    // A key is not less than itself, as the strict ordering of the dictionary's map keys needs.
    EXPECT_FALSE(a < a);
}

TEST(ShaderType, KeyRecordIsAVersionByteAndFifteenLittleEndianWords)
{
    ShaderType t;
    // Each word gets a different value, so a word written in the wrong place would show in the
    // comparison.
    for (std::uint32_t i = 0; i < 15; ++i)
        set_word(t, i, 0x01020300u + i);
    std::string expected(1, '\0');
    for (std::uint32_t i = 0; i < 15; ++i)
        expected += le32(0x01020300u + i);
    const std::string bytes = written([&](OStream& out) { t.save(out); });
    EXPECT_EQ(bytes.size(), 61u);
    EXPECT_EQ(bytes, expected);
    // The record size is fixed at 1 + 15 × 4 = 61 bytes whatever the word values are.
    EXPECT_EQ(written([](OStream& out) { ShaderType().save(out); }).size(), 61u);

    // Any version byte reads the same.
    std::string other = expected;
    other[0] = '\x7F';
    ShaderType back;
    read_back(other, [&](IStream& in) { back.load(in); });
    EXPECT_EQ(back, t);
}

TEST(ShadersDictionary, EmptyDictionaryIsFiveBytes)
{
    const std::string bytes = written([](OStream& out) { ShadersDictionary().save(out); });
    // An empty dictionary is the version byte followed by a 32-bit count of 0, all zero bytes.
    EXPECT_EQ(bytes, std::string(5, '\0'));
}

TEST(ShadersDictionary, ARecordIsTheCountThenKeysInOrderWithTheirValues)
{
    ShadersDictionary d;
    // operator[] inserts the key with an empty pointer. This key is inserted first, but it is
    // written second, because unsigned key order puts 5 first.
    d.entries[key_with(0, 0x80000000)];  // an empty value
    d.entries[key_with(0, 5)];
    const std::string bytes = written([&](OStream& out) { d.save(out); });
    // The bytes for an empty pointer are produced by the same writer rather than spelled out.
    const std::string null_value = written(
        [](OStream& out) { velto::io::write_shared_ptr(out, boost::shared_ptr<ShaderPair>()); });

    // The expected record is a version byte of 0 and the count 2 in little-endian order, then each
    // key record followed by its value.
    std::string expected = std::string(1, '\0') + le32(2);
    expected += written([](OStream& out) { key_with(0, 5).save(out); }) + null_value;
    expected += written([](OStream& out) { key_with(0, 0x80000000).save(out); }) + null_value;
    EXPECT_EQ(bytes, expected);

    ShadersDictionary back;
    // This extra entry is gone after the load, which leaves exactly the two entries that were
    // read.
    back.entries[key_with(3, 3)];  // loading replaces what was there
    read_back(bytes, [&](IStream& in) { back.load(in); });
    ASSERT_EQ(back.entries.size(), 2u);
    // The map is ordered, so its first entry is the smaller key, key_with(0, 5).
    EXPECT_EQ(back.entries.begin()->first, key_with(0, 5));
    EXPECT_FALSE(back.entries.begin()->second);
}

TEST(ShadersDictionary, SharedPairsAreWrittenOnceAndLoadShared)
{
    const auto shared = boost::shared_ptr<ShaderPair>(new ShaderPair);
    ShadersDictionary d;
    // Two keys hold the same pair and a third holds a separate pair.
    d.entries[key_with(1, 1)] = shared;
    d.entries[key_with(1, 2)] = shared;
    d.entries[key_with(1, 3)] = boost::shared_ptr<ShaderPair>(new ShaderPair);
    const std::string bytes = written([&](OStream& out) { d.save(out); });
    const std::string name = "class velto::g::d3d::ShaderPair";
    // The class name is written with the first object only.
    EXPECT_EQ(bytes.find(name), bytes.rfind(name));

    ShadersDictionary back;
    read_back(bytes, [&](IStream& in) { back.load(in); });
    ASSERT_EQ(back.entries.size(), 3u);
    // at() throws on a missing key, so a lost entry fails the test loudly.
    const auto& first = back.entries.at(key_with(1, 1));
    ASSERT_TRUE(first);
    EXPECT_EQ(first, back.entries.at(key_with(1, 2)));
    EXPECT_NE(first, back.entries.at(key_with(1, 3)));
    // Equal use counts show that the two entries share one owner count, and not merely point at
    // one object.
    EXPECT_EQ(first.use_count(), back.entries.at(key_with(1, 2)).use_count());
}

TEST(ShadersDictionary, ARepeatedKeyKeepsTheLastValueAndAFailureKeepsWhatWasRead)
{
    const auto a = boost::shared_ptr<ShaderPair>(new ShaderPair);
    const auto b = boost::shared_ptr<ShaderPair>(new ShaderPair);
    const std::string bytes = written([&](OStream& out) {
        const std::uint8_t version = 0;
        out.write_bytes(&version, 1);
        // The count says 3, but key_with(2, 7) comes twice, first with a and then with an empty
        // pointer.
        velto::io::write_pod32(out, std::int32_t{3});
        key_with(2, 7).save(out);
        velto::io::write_shared_ptr(out, a);
        key_with(2, 7).save(out);
        velto::io::write_shared_ptr(out, boost::shared_ptr<ShaderPair>());
        key_with(2, 8).save(out);
        velto::io::write_shared_ptr(out, b);
    });
    ShadersDictionary back;
    read_back(bytes, [&](IStream& in) { back.load(in); });
    ASSERT_EQ(back.entries.size(), 2u);
    // The later, empty value replaced a.
    EXPECT_FALSE(back.entries.at(key_with(2, 7)));
    EXPECT_TRUE(back.entries.at(key_with(2, 8)));

    // Cut inside the third value: the entries before it stay.
    const std::size_t cut = bytes.size() - 30;
    ShadersDictionary partial;
    read_back(
        bytes.substr(0, cut), [&](IStream& in) { partial.load(in); }, false);
    ASSERT_EQ(partial.entries.size(), 1u);
    EXPECT_EQ(partial.entries.begin()->first, key_with(2, 7));
}

TEST(ShaderConstants, LayoutOfTwentyConstantsInTwoRegisterFiles)
{
    const auto& layout = velto::g::d3d::shader_constant_layout();
    ASSERT_EQ(layout.size(), 20u);
    const auto* bones = velto::g::d3d::find_shader_constant("bones");
    ASSERT_NE(bones, nullptr);
    EXPECT_EQ(bones->declaration, "bones[48]");
    EXPECT_EQ(bones->register_index, 64);
    EXPECT_TRUE(bones->is_array);
    // 48 matrices of four registers end at the last of 256 vertex-shader constants.
    EXPECT_EQ(bones->register_index + 48 * 4, 256);
    const auto* wvp = velto::g::d3d::find_shader_constant("world_view_projection");
    ASSERT_NE(wvp, nullptr);
    EXPECT_EQ(wvp->declaration, "world_view_proj");
    EXPECT_EQ(wvp->type, "float4x4");
    EXPECT_EQ(velto::g::d3d::find_shader_constant("ppl_spot")->register_index, 9);
    EXPECT_EQ(velto::g::d3d::find_shader_constant("p_eye_position")->register_index, 18);
    EXPECT_EQ(velto::g::d3d::find_shader_constant("missing"), nullptr);
    // No two vertex-shader constants share a register.
    std::vector<int> used(256, 0);
    for (const auto& c : layout) {
        // Keys starting with "ppl_" or "p_" are left out of this register check.
        if (c.key.rfind("ppl_", 0) == 0 || c.key.rfind("p_", 0) == 0)
            continue;
        // A float4x4 takes four registers and an array counts as 48 elements, so bones spans 4 ×
        // 48 = 192 registers.
        const int size = (c.type == "float4x4" ? 4 : 1) * (c.is_array ? 48 : 1);
        for (int r = c.register_index; r < c.register_index + size; ++r)
            EXPECT_EQ(used[r]++, 0) << c.key << " c" << r;
    }
}

}  // namespace
