// The levels document: the input is the document's text, read for both game modes, and every
// level it describes is looked up as the game would; a document refused whole is no fault.
#include "fuzz_support.h"
#include "petalines/desc/levels_desc.h"

#include <stdexcept>

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    const std::string& file = fuzz::write_input(data, size, "levels.xml");
    for (const char* mode : {"root/adventure", "root/survival"}) {
        try {
            const velto::petalines::LevelsDesc desc(mode, file);
            for (const auto& [name, location] : desc.locations()) {
                const std::int32_t count = desc.level_count(name);
                for (std::int32_t i = 0; i < count; ++i) {
                    const velto::petalines::BoardDesc& board = desc.level(name, i).board;
                    board.code(board.width - 1, board.height - 1);
                }
            }
        } catch (const std::runtime_error&) {
            // A document not read whole or without the mode is refused with its reason.
        }
    }
    return 0;
}
