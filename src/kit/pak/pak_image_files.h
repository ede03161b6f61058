#pragma once
// Routes the image file readers (ImageLib) through the pak file functions, so pictures load
// alike from mounted archives and from the disk. The archive layer calls it when it is created,
// before main runs.

namespace Kit {

void UsePakFilesForImages();

}  // namespace Kit
