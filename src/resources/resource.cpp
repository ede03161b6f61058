/*
 * Base behaviour of resources, loaders and localisers, the resource id format and the file watch.
 * A plain Resource reports size 0, is neither empty nor in use and has no files to check, so
 * subclasses override what applies. A FileWatch keeps one path and last-write time and runs its
 * call-back when the time differs.
 */
#include "resources/resource.h"

#include "platform/files.h"

namespace velto::resources {

Resource::Resource(const std::string& path, const std::string& options) : path_(path), options_(options) {}

Resource::~Resource() {}

std::uint32_t Resource::get_size() const { return 0; }

bool Resource::is_empty() const { return false; }

bool Resource::is_in_use() const { return false; }

void Resource::check_file_changed() {}

ResourceLoader::~ResourceLoader() {}

PathLocalizer::~PathLocalizer() {}

std::string make_resource_id(const std::string& type, const std::string& file, const std::string& options)
{
    std::string id;
    // 8 is the length of the two markers; ("kit::image", "data/menu.png", "") gives
    // "kit::image_f?_data/menu.png_o?_".
    id.reserve(type.size() + file.size() + options.size() + 8);
    id.append(type).append("_f?_").append(file).append("_o?_").append(options);
    return id;
}

ResourceDesc::ResourceDesc(std::string type_, std::string file_, std::string options_)
    : type(std::move(type_)), file(std::move(file_)), options(std::move(options_))
{
    update_id();
}

void FileWatch::set_path(const std::string& path)
{
    path_ = path;
    if (!path_.empty())
        last_write_time_ = platform::file_write_time(path_.c_str());
}

void FileWatch::set_callback(const boost::function<void()>& callback) { callback_ = callback; }

void FileWatch::check()
{
    if (path_.empty())
        return;
    const std::uint64_t t = platform::file_write_time(path_.c_str());
    // Any difference counts, an older time too.
    if (t == last_write_time_)
        return;
    last_write_time_ = t;
    if (callback_)
        callback_();
}

}  // namespace velto::resources
