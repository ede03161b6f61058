// a3d scene files and their ".snd" sound companions: the input is read as a scene file and as a
// companion, under both exception masks, and the scene is then used as loading and playing use
// it (textures looked up, controllers run, morph shapes built).
#include "fuzz_support.h"
#include "velto/io/factory.h"
#include "velto/kit/a3d/render/texture_cache.h"
#include "velto/kit/a3d/streams/animation_loader.h"
#include "velto/kit/a3d/streams/animation_reader.h"
#include "velto/kit/a3d/streams/factories.h"

#include <boost/make_shared.hpp>

#include <sstream>

namespace {

using velto::kit::a3d::Animation;

// Every texture exists: maps with frames and images take the fullest path.
class AnyImage : public velto::kit::a3d::AnimationLoaderBase {
public:
    boost::shared_ptr<Kit::Image> load_image(const std::string&) override { return boost::make_shared<Kit::Image>(); }
};

void use(Animation& animation)
{
    AnyImage loader;
    animation.load_textures(loader, "", velto::kit::a3d::missing_texture_silent);
    for (float t : {0.0f, 0.5f, 3.0f}) {
        for (const Animation::ObjectPtr& object : animation.get_objects()) {
            object->update(t);
            object->get_material().update(t);
            object->get_transformation().update(t);
            object->get_morph().update(t);
            velto::kit::a3d::MeshMorph::Shape shape;
            object->get_morph().shape(shape);
        }
        for (auto& [name, camera] : animation.get_cameras())
            camera->update(t);
        if (animation.get_camera_track())
            (void)animation.get_camera_track()->get(t);
        animation.get_fog().update(t);
    }
    (void)animation.get_memory_size();
}

template <class Read>
void read(const std::string& bytes, Read read_into)
{
    for (std::uint32_t mask : {0u, 0xFFu}) {
        Animation animation;
        try {
            std::stringbuf buffer(bytes, std::ios_base::in | std::ios_base::binary);
            velto::io::IStream in(&buffer);
            in.exceptions(mask);
            in.read_header();
            read_into(in, animation);
        } catch (const velto::io::Failure&) {
        } catch (const velto::FactoryExc&) {
        }
        use(animation);
    }
    velto::kit::a3d::a3d_texture_cache_clear();
}

}  // namespace

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    velto::kit::a3d::register_factories();
    const std::string bytes(fuzz::as_text(data, size));
    read(bytes,
         [](velto::io::IStream& in, Animation& animation) { velto::kit::a3d::read_a3d_animation(in, animation); });
    read(bytes, [](velto::io::IStream& in, Animation& animation) { animation.read_a3d_sounds(in); });
    return 0;
}
