#include "velto/kit/io/save_file.h"

#include "platform/files.h"
#include "platform/saved_files.h"
#include "velto/files/paths.h"

namespace velto::kit {

bool save_file_contents(const std::string& name, std::string_view bytes)
{
    if (name.empty())
        return false;
    // The folders along the name as the file layer spells them, then the file itself.
    create_directories(name);
    return platform::replace_file(platform::resolve_path(name.c_str()), bytes);
}

}  // namespace velto::kit
