#pragma once
// Routes the image file readers (ImageLib) through the pak file functions, so pictures load
// alike from mounted archives and from the disk. The application calls it once at start-up.

namespace Kit {

void UsePakFilesForImages();

}  // namespace Kit
