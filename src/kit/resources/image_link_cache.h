#pragma once
// Image links: several small images packed into one texture (an atlas). An image file may be
// replaced by a link file of the same name with the extension ".ilnk", a short text naming the
// texture and the image's rectangle in it:
//
//   rect=10,20,30,40
//   texture=..\atlas.png        (relative to the link's folder; each "..\" or "../" climbs one)
//
// The cache reads each link file once per process, loads each texture once, hands out sub-images
// of it and drops the texture when the last sub-image goes. Every call may come from any thread:
// images are made on loader threads and destroyed wherever their last holder lets go.
#include "kit/graphics/memory_image.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace Kit {

class ImageLinkCache {
public:
    // Only the first bytes of a link file are read.
    static constexpr int max_link_file_size = 1024;

    // The sub-image that the path's link file describes, or empty: no link file, a texture that
    // does not load, or a rectangle that does not lie inside the texture (logged). A missing link
    // file is looked for again on the next call; a link file read once is kept.
    // commit: whether the texture's transparency flags are scanned when it loads.
    static boost::shared_ptr<MemoryImage> GetLinkedImage(const std::string& path, bool commit = true);
    // Called by a linked sub-image's destructor: one user less of the texture; the last one drops
    // it from the cache.
    static void ReleaseTexture(Image* texture);
    // Forgets links and textures (the application at exit); sub-images still held keep theirs.
    static void Clear();

    // What the cache holds (tests and statistics).
    static int GetTextureUseCount(const std::string& texturePath);
    static bool HasTexture(const std::string& texturePath);
};

}  // namespace Kit
