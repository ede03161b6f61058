// The settings store ("registry.dat"): the input is a store file, decoded; what decodes is
// encoded again and must decode to the same keys and values.
#include "platform/registry/registry_file.h"

#include "fuzz_support.h"

#include <cstdlib>

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    using namespace platform::registry;
    StoreData store;
    if (!decode_store(std::string(fuzz::as_text(data, size)), store))
        return 0;
    StoreData again;
    if (!decode_store(encode_store(store), again) || encode_store(again) != encode_store(store))
        std::abort();
    return 0;
}
