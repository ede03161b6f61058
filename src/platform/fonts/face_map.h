#pragma once
// Windows face names the data uses, mapped to the DejaVu faces; any other name is asked of
// fontconfig as it stands.
#include <string>

namespace platform::fonts {

// The family to ask fontconfig for.
std::string map_face_name(const std::string& windowsName);

// An installed font file for the face and style, with its face index and whether the style has
// to be synthesised; false when fontconfig finds nothing at all.
struct FaceFile {
    std::string path;
    int index = 0;
    bool synthetic_bold = false;
    bool synthetic_italic = false;
};
bool find_face_file(const std::string& windowsName, bool bold, bool italic, FaceFile* out);

}  // namespace platform::fonts
