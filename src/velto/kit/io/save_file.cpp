#include "velto/kit/io/save_file.h"

#include "platform/files.h"
#include "velto/file.h"
#include "velto/paths.h"

#include <algorithm>
#include <cstdio>

namespace velto::kit {

bool save_file_contents(const std::string& name, std::string_view bytes)
{
    if (name.empty())
        return false;
    create_directories(name);
    const std::string path = platform::resolve_path(name.c_str());
    const std::string temporary = path + ".tmp";

    bool ok;
    {
        File file;
        ok = file.open(temporary.c_str(), AbstractFile::out | AbstractFile::trunc | AbstractFile::binary);
        for (std::size_t done = 0; ok && done < bytes.size();) {
            const auto piece = static_cast<std::int32_t>(std::min<std::size_t>(bytes.size() - done, 1 << 30));
            const std::int32_t written = file.write(bytes.data() + done, piece);
            ok = written > 0;
            done += ok ? static_cast<std::size_t>(written) : 0;
        }
        ok = ok && file.flush();
        ok = file.close() && ok;
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    std::remove(temporary.c_str());
    return false;
}

}  // namespace velto::kit
