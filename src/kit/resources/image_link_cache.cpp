#include "kit/resources/image_link_cache.h"

#include "imagelib/image_lib.h"
#include "kit/pak/pak_file.h"
#include "velto/log/log.h"

#include <boost/make_shared.hpp>

#include <charconv>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>

namespace Kit {

namespace {

struct ImageLink {
    int x = 0, y = 0, width = 0, height = 0;  // stays 0 without a valid "rect=" line
    std::string texture;
};

struct TextureUse {
    std::string path;
    int count = 0;
};

// One lock over the three tables. It is never held while an image decodes or an image is freed.
struct Cache {
    std::mutex mutex;
    std::map<std::string, ImageLink> links;                          // by link file path
    std::map<std::string, boost::shared_ptr<MemoryImage>> textures;  // by texture path
    std::map<const Image*, TextureUse> users;                        // by texture
};

Cache& cache()
{
    static Cache c;
    return c;
}

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// "rect=" values: up to four integers, blanks before each skipped, one separator character after
// each. Only exactly four change the rectangle.
void parse_rect(std::string_view text, ImageLink& link)
{
    int values[4];
    int count = 0;
    std::size_t pos = 0;
    while (count < 4) {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
            ++pos;
        const char* first = text.data() + pos;
        const char* last = text.data() + text.size();
        if (first != last && *first == '+')
            ++first;
        const auto [end, error] = std::from_chars(first, last, values[count]);
        if (error != std::errc())
            break;
        ++count;
        pos = static_cast<std::size_t>(end - text.data()) + 1;  // the separator
        if (pos > text.size())
            break;
    }
    if (count != 4)
        return;
    link.x = values[0];
    link.y = values[1];
    link.width = values[2];
    link.height = values[3];
}

// Lines end with a line feed, a carriage return before it dropped with it; the last line may end
// without one.
void parse_link(std::string_view text, ImageLink& link)
{
    while (!text.empty()) {
        const std::size_t feed = text.find('\n');
        std::string_view line = text.substr(0, feed);
        text = feed == std::string_view::npos ? std::string_view() : text.substr(feed + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (starts_with(line, "rect="))
            parse_rect(line.substr(5), link);
        else if (starts_with(line, "texture="))
            link.texture = std::string(line.substr(8));
    }
}

// Reads the link file; false when it does not exist or does not open.
bool read_link(const std::string& linkPath, ImageLink& link)
{
    if (!pak_file_exists(linkPath.c_str()))
        return false;
    PakFile* file = pak_fopen(linkPath.c_str(), "rb");
    if (!file)
        return false;
    char buffer[ImageLinkCache::max_link_file_size];
    const int read = pak_fread(buffer, 1, sizeof buffer, file);
    pak_fclose(file);
    parse_link(std::string_view(buffer, read > 0 ? static_cast<std::size_t>(read) : 0), link);
    return true;
}

// The texture's path: relative to the link's folder, each leading "..\" (or "../") one folder up.
std::string texture_path(std::string folder, std::string texture)
{
    while (starts_with(texture, "..\\") || starts_with(texture, "../")) {
        texture.erase(0, 3);
        const std::size_t slash = folder.rfind('/');
        if (slash == std::string::npos) {
            folder.clear();
            break;
        }
        folder.erase(slash);
    }
    for (char& c : texture)
        if (c == '\\')
            c = '/';
    return folder.empty() ? texture : folder + "/" + texture;
}

bool inside(const ImageLink& link, const Image& texture)
{
    const std::int64_t right = std::int64_t{link.x} + link.width, bottom = std::int64_t{link.y} + link.height;
    return link.x >= 0 && link.y >= 0 && link.width >= 0 && link.height >= 0 && right <= texture.GetWidth() &&
           bottom <= texture.GetHeight();
}

void log_outside(const std::string& linkPath, const std::string& texturePath, const ImageLink& link,
                 const Image& texture)
{
    velto::log_line(velto::error_log, "Image link ")
        << linkPath << ": rectangle " << link.x << "," << link.y << "," << link.width << "," << link.height
        << " lies outside " << texturePath << " (" << texture.GetWidth() << "x" << texture.GetHeight() << ")"
        << std::endl;
}

enum class Lookup { absent, taken, refused };

// Under the lock: a user more of the texture when the cache holds it and the link's rectangle
// lies inside it.
Lookup take_texture(Cache& c, const std::string& linkPath, const std::string& texturePath, const ImageLink& link,
                    boost::shared_ptr<MemoryImage>& texture)
{
    const auto found = c.textures.find(texturePath);
    if (found == c.textures.end())
        return Lookup::absent;
    if (!inside(link, *found->second)) {
        log_outside(linkPath, texturePath, link, *found->second);
        return Lookup::refused;
    }
    texture = found->second;
    ++c.users[texture.get()].count;
    return Lookup::taken;
}

boost::shared_ptr<MemoryImage> load_texture(const std::string& path, bool commit)
{
    std::unique_ptr<ImageLib::Image> pixels(ImageLib::LoadImageFile(path, true));
    if (!pixels)
        return boost::shared_ptr<MemoryImage>();
    auto texture = boost::make_shared<MemoryImage>();
    texture->mFilePath = path;
    texture->SetBits(pixels->GetBits(), pixels->GetWidth(), pixels->GetHeight(), commit);
    return texture;
}

}  // namespace

boost::shared_ptr<MemoryImage> ImageLinkCache::GetLinkedImage(const std::string& path, bool commit)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    const std::size_t dot = path.rfind('.');
    const std::string linkPath = path.substr(0, dot) + ".ilnk";

    Cache& c = cache();
    ImageLink link;
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        auto it = c.links.find(linkPath);
        if (it == c.links.end()) {
            ImageLink read;
            if (!read_link(linkPath, read))
                return boost::shared_ptr<MemoryImage>();
            it = c.links.emplace(linkPath, read).first;
        }
        link = it->second;
    }
    const std::string texturePath = texture_path(folder, link.texture);

    // A texture already loaded gains a user; a new one is decoded without the lock, and when two
    // threads decoded it at once, the first to enter it is kept.
    boost::shared_ptr<MemoryImage> texture, loaded;  // `loaded` is freed after the lock
    Lookup found;
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        found = take_texture(c, linkPath, texturePath, link, texture);
    }
    if (found == Lookup::absent) {
        loaded = load_texture(texturePath, commit);
        if (!loaded)
            return boost::shared_ptr<MemoryImage>();
        std::lock_guard<std::mutex> lock(c.mutex);
        found = take_texture(c, linkPath, texturePath, link, texture);
        if (found == Lookup::absent) {
            if (!inside(link, *loaded)) {
                log_outside(linkPath, texturePath, link, *loaded);
                return boost::shared_ptr<MemoryImage>();
            }
            texture = loaded;
            c.textures.emplace(texturePath, texture);
            c.users[texture.get()] = TextureUse{texturePath, 1};
            found = Lookup::taken;
        }
    }
    if (found != Lookup::taken)
        return boost::shared_ptr<MemoryImage>();

    auto image = boost::make_shared<MemoryImage>();
    image->mFilePath = path;
    image->mIsImageLink = true;
    image->SetParentRegion(texture, link.x, link.y, link.width, link.height);
    return image;
}

void ImageLinkCache::ReleaseTexture(Image* texture)
{
    Cache& c = cache();
    boost::shared_ptr<MemoryImage> dropped;  // freed after the lock
    std::lock_guard<std::mutex> lock(c.mutex);
    const auto user = c.users.find(texture);
    if (user == c.users.end())
        return;
    if (--user->second.count > 0)
        return;
    const auto found = c.textures.find(user->second.path);
    if (found != c.textures.end()) {
        dropped = std::move(found->second);
        c.textures.erase(found);
    }
    c.users.erase(user);
}

void ImageLinkCache::Clear()
{
    Cache& c = cache();
    std::map<std::string, boost::shared_ptr<MemoryImage>> textures;  // freed after the lock
    std::lock_guard<std::mutex> lock(c.mutex);
    c.links.clear();
    c.textures.swap(textures);
    c.users.clear();
}

int ImageLinkCache::GetTextureUseCount(const std::string& texturePath)
{
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    const auto found = c.textures.find(texturePath);
    if (found == c.textures.end())
        return 0;
    const auto user = c.users.find(found->second.get());
    return user == c.users.end() ? 0 : user->second.count;
}

bool ImageLinkCache::HasTexture(const std::string& texturePath)
{
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.textures.count(texturePath) != 0;
}

}  // namespace Kit
