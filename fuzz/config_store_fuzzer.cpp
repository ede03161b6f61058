// Configuration stores: the input is read as a user configuration file into a store whose typed
// values (bool, int, float, and one the user changes) then load from it; what a store holds is
// written and must read back to the same text. The same file is also flattened as a data document
// into numbered keys.
#include "velto/kit/config/config_store.h"

#include "fuzz_support.h"
#include "velto/kit/config/config_value.h"
#include "velto/kit/config/xml_value_map.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace {

std::string written(const char* name, const std::string& text)
{
    const std::string path = (fuzz::scratch_folder() / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

}  // namespace

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    using namespace velto::kit;
    const std::string& path = fuzz::write_input(data, size, "fuzz.cfg.xml");
    {
        ConfigStore store;
        ConfigValueReadOnly<bool> full_screen("options/@full_screen", false, &store);
        ConfigValueReadOnly<int> volume("options/@music_volume", 70, &store);
        ConfigValueReadOnly<float> dt("app/@dt", 0.032f, &store);
        UserConfigValue<float> sound("options/@sound_volume", 0.5f, &store);
        store.load(path);
        store.values_added();
        (void)full_screen.value();
        (void)volume.value();
        (void)dt.value();
        sound.set(sound.get() * 0.5f);
        // What the store writes reads back to the same values. A reading takes an element's
        // attributes in name order, so the text itself is stable from its second writing on.
        const std::string text = store.to_bytes();
        ConfigStore reread;
        if (!reread.load(written("again.cfg.xml", text)))
            std::abort();
        for (const char* key : {"options/@full_screen", "options/@music_volume", "app/@dt", "options/@sound_volume"}) {
            const ConfigStore::Pair* kept = store.find(key);
            const ConfigStore::Pair* back = reread.find(key);
            if ((kept == nullptr) != (back == nullptr) || (kept && kept->second.text() != back->second.text()))
                std::abort();
        }
        const std::string second = reread.to_bytes();
        ConfigStore third;
        if (!third.load(written("third.cfg.xml", second)) || third.to_bytes() != second)
            std::abort();
    }
    XmlValueMap values;
    if (values.load(path)) {
        XmlValueMap::Values attributes;
        for (const auto& [key, value] : values.values()) {
            try {
                (void)values.get_int(key, 0);
            } catch (const std::domain_error&) {
            }
            const std::size_t at = key.rfind("/@");
            values.attributes_of(at == std::string::npos ? key : key.substr(0, at), attributes);
        }
    }
    return 0;
}
