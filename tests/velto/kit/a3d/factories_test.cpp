// The a3d factory table: every name creates its class and round-trips through a stream; older
// spellings read into the current class, and writers use the current name.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "velto/clone_context.h"
#include "velto/kit/a3d/factories.h"
#include "velto/kit/a3d/rgba_f.h"
#include "velto/kit/anim/interpolator.h"
#include "velto/stream.h"

using namespace velto::g;
using velto::kit::a3d::RgbaF;
using Vec3 = velto::math::Vector3<float>;
using Quat = velto::math::Quaternion<float>;

namespace {

// Registering at static initialisation means find_factory knows every a3d name before any test
// runs.
const bool registered = (velto::kit::a3d::register_factories(), true);

std::string write_stream(const velto::io::Object& object, const std::string& name)
{
    std::stringbuf buffer(std::ios_base::out | std::ios_base::binary);
    velto::io::OStream out(&buffer);
    out.write_header();
    // The object goes under the name given, not its own class name, so older spellings can be
    // written on purpose.
    out.write_object(&object, name);
    EXPECT_TRUE(out);
    return buffer.str();
}

std::unique_ptr<velto::io::Object> read_stream(const std::string& bytes)
{
    std::stringbuf buffer(bytes, std::ios_base::in | std::ios_base::binary);
    velto::io::IStream in(&buffer);
    in.read_header();
    // read_object makes the object from the class name in the stream, through the factory table.
    std::unique_ptr<velto::io::Object> object(in.read_object());
    EXPECT_TRUE(in);
    return object;
}

// A track of two keys whose values come from the sample, checked after a trip through a stream
// under the given name.
template <class Track>
void check_row(const std::string& name, typename Track::value_type a, typename Track::value_type b)
{
    SCOPED_TRACE(name);
    velto::AbstractFactory* factory = velto::find_factory(name);
    ASSERT_NE(factory, nullptr);
    std::unique_ptr<velto::io::Object> created(static_cast<velto::io::Object*>(factory->create()));
    // The factory's product is checked against the listed class before the round trip is tried.
    ASSERT_NE(dynamic_cast<Track*>(created.get()), nullptr) << "the factory makes the listed class";

    Track track;
    track.set_range(0.5f, 2);
    // The keys are values a at time 0 and b at time 2, inside a range of 0.5 to 2.
    track.insert({a, 0});
    track.insert({b, 2});
    const std::string bytes = write_stream(track, name);
    // The class name is stored in the bytes as it is spelled.
    EXPECT_NE(bytes.find(name), std::string::npos);
    const auto back = read_stream(bytes);
    const auto* typed = dynamic_cast<const Track*>(back.get());
    ASSERT_NE(typed, nullptr);
    // first_time is 0.5, the set range and not the first key's time 0, so the range travels on its
    // own.
    EXPECT_EQ(typed->first_time(), 0.5f);
    EXPECT_EQ(typed->last_time(), 2);
    ASSERT_EQ(typed->size(), 2u);
    EXPECT_EQ(typed->key_at(0).value, a);
    EXPECT_EQ(typed->key_at(1).value, b);
    EXPECT_EQ(typed->key_at(1).time, 2);
}

}  // namespace

TEST(A3dFactories, EveryNameCreatesItsClassAndRoundTrips)
{
    check_row<LinearInterpolator<LinearKey<float>>>(
        "class velto::g::LinearInterpolator<struct velto::g::LinearKey<float> >", 1, 2);
    check_row<LinearInterpolator<LinearKey<Vec3>>>(
        "class velto::g::LinearInterpolator<struct velto::g::LinearKey<class velto::math::Vector3<float> > >",
        {1, 2, 3}, {4, 5, 6});
    check_row<LinearInterpolator<LinearKey<Quat>>>(
        "class velto::g::LinearInterpolator<struct velto::g::LinearKey<class velto::math::Quaternion<float> > >",
        {0, 0, 0, 1}, {1, 0, 0, 0});
    check_row<DiscreteInterpolator<DiscreteKey<Vec3>>>(
        "class velto::g::DiscreteInterpolator<struct velto::g::DiscreteKey<class velto::math::Vector3<float> > >",
        {1, 2, 3}, {4, 5, 6});
    check_row<DiscreteInterpolator<DiscreteKey<Quat>>>(
        "class velto::g::DiscreteInterpolator<struct velto::g::DiscreteKey<class velto::math::Quaternion<float> > >",
        {0, 0, 0, 1}, {0, 1, 0, 0});
    check_row<LinearInterpolator<LinearFloatKey>>("class velto::g::LinearInterpolator<struct velto::g::LinearFloatKey>",
                                                  0, 1);
    check_row<DiscreteInterpolator<DiscreteKey<std::string>>>(
        "class velto::g::DiscreteInterpolator<struct velto::g::DiscreteKey<class std::basic_string<char,struct "
        "std::char_traits<char>,class std::allocator<char> > > >",
        "camera01", "camera02");
    check_row<DiscreteInterpolator<DiscreteFloatKey>>(
        "class velto::g::DiscreteInterpolator<struct velto::g::DiscreteFloatKey>", 1, 0);
    check_row<LinearInterpolator<LinearKey<RgbaF>>>(
        "class velto::g::LinearInterpolator<struct velto::g::LinearKey<struct velto::kit::a3d::RgbaF> >",
        {1, 0, 0, 1}, {0, 0, 1, 0.5f});
    // The older spelling, with RgbaF in velto::g, reads into the same kit class as the current
    // one.
    check_row<LinearInterpolator<LinearKey<RgbaF>>>(
        "class velto::g::LinearInterpolator<struct velto::g::LinearKey<struct velto::g::RgbaF> >",
        {1, 0, 0, 1}, {0, 0, 1, 0.5f});
}

TEST(A3dFactories, WritersUseTheCurrentName)
{
    const std::string current =
        "class velto::g::LinearInterpolator<struct velto::g::LinearKey<struct velto::kit::a3d::RgbaF> >";
    const LinearInterpolator<LinearKey<RgbaF>> colours;
    EXPECT_EQ(velto::class_name_of(colours), current);
    EXPECT_EQ(velto::class_name_of(LinearInterpolator<LinearFloatKey>()),
              "class velto::g::LinearInterpolator<struct velto::g::LinearFloatKey>");

    // An older file's colour track is written back under the current name.
    std::stringbuf buffer(std::ios_base::out | std::ios_base::binary);
    velto::io::OStream out(&buffer);
    out.write_header();
    // With no name given, the stream writes the class's current name, so a track read under the
    // old spelling is written back under the new one.
    out.write_object(&colours);
    EXPECT_NE(buffer.str().find(current), std::string::npos);
}

TEST(A3dFactories, TracksCloneThroughTheRegistry)
{
    LinearInterpolator<LinearKey<Vec3>> track;
    track.insert({{1, 2, 3}, 1});
    // clone makes the copy through the registry, and the copy holds the same key at time 1.
    std::unique_ptr<LinearInterpolator<LinearKey<Vec3>>> copy(velto::clone(&track));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->get(1), Vec3(1, 2, 3));
}

TEST(A3dFactories, RegisteringAgainChangesNothing)
{
    const std::string name = "class velto::g::LinearInterpolator<struct velto::g::LinearKey<float> >";
    velto::AbstractFactory* before = velto::find_factory(name);
    velto::kit::a3d::register_factories();
    EXPECT_EQ(velto::find_factory(name), before);
    // A second registration adds no factory: the name finds the same one, with none chained after
    // it.
    EXPECT_EQ(before->next(), nullptr);
}

TEST(RgbaF, ThreeComponentsAreOpaqueAndBlendsTakeAlphaAlong)
{
    EXPECT_EQ(RgbaF(0.1f, 0.2f, 0.3f).a, 1.0f);
    // Each channel goes a quarter of the way from the first colour to the second: green 1 + 0.25 *
    // (0 - 1) = 0.75, blue 0.25 * 0.5 = 0.125, and alpha 0.25 * 1 = 0.25.
    EXPECT_EQ(blend(RgbaF(0, 1, 0, 0), RgbaF(1, 0, 0.5f, 1), 0.25f), RgbaF(0.25f, 0.75f, 0.125f, 0.25f));
}
