#pragma once
// The process-wide count of links that image resources hold on memory images. An image that is
// destroyed drops its entry; the application empties the registry when it goes.
namespace Kit {

class MemoryImage;

void add_image_link(MemoryImage* image);
// Lowers the image's count; at 0 its entry goes.
void release_image_link(MemoryImage* image);
int image_link_count(MemoryImage* image);
void clear_image_links();

}  // namespace Kit
