/*
 * Maps Windows face names to DejaVu families through a fixed table, and asks fontconfig for the
 * installed font file that best fits a family, weight and slant. find_face_file runs the name
 * through map_face_name and builds a pattern with that family followed by DejaVu Sans. It runs
 * fontconfig's substitutions and match, then reports the file path, the face index and whether
 * bold or italic must be faked. All fontconfig work runs under one process-wide mutex.
 */
#include "platform/fonts/face_map.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace platform::fonts {

namespace {

// The windows member must be lowercase, because map_face_name compares it with a lowered key.
struct FaceEntry {
    const char* windows;
    const char* family;
};

// Sans faces of the Windows world go to DejaVu Sans, serif ones to DejaVu Serif, fixed-pitch
// ones to DejaVu Sans Mono.
const FaceEntry kFaces[] = {
    {"arial", "DejaVu Sans"},
    {"arial unicode ms", "DejaVu Sans"},
    {"arial black", "DejaVu Sans"},
    {"tahoma", "DejaVu Sans"},
    {"verdana", "DejaVu Sans"},
    {"microsoft sans serif", "DejaVu Sans"},
    {"ms sans serif", "DejaVu Sans"},
    {"ms shell dlg", "DejaVu Sans"},
    {"segoe ui", "DejaVu Sans"},
    {"trebuchet ms", "DejaVu Sans"},
    {"comic sans ms", "DejaVu Sans"},
    {"lucida sans unicode", "DejaVu Sans"},
    {"times new roman", "DejaVu Serif"},
    {"georgia", "DejaVu Serif"},
    {"courier new", "DejaVu Sans Mono"},
    {"courier", "DejaVu Sans Mono"},
    {"lucida console", "DejaVu Sans Mono"},
    {"consolas", "DejaVu Sans Mono"},
};

// Each byte goes through unsigned char, so bytes above 127 never reach std::tolower as negative
// values.
std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A function-local static, built on first use, so it exists before any caller locks it.
std::mutex& fontconfig_lock()
{
    static std::mutex m;
    return m;
}

}  // namespace

// The match ignores case: "Arial" and "ARIAL" both give "DejaVu Sans". A name not in the table
// comes back unchanged, in its original case, and an empty name gives "DejaVu Sans".
std::string map_face_name(const std::string& windowsName)
{
    const std::string key = lower(windowsName);
    for (const FaceEntry& e : kFaces)
        if (key == e.windows)
            return e.family;
    return windowsName.empty() ? "DejaVu Sans" : windowsName;
}

bool find_face_file(const std::string& windowsName, bool bold, bool italic, FaceFile* out)
{
    std::lock_guard<std::mutex> guard(fontconfig_lock());
    // FcInit runs on every call under the lock; when fontconfig cannot load its configuration, no
    // file is reported.
    if (!FcInit())
        return false;
    FcPattern* pattern = FcPatternCreate();
    const std::string family = map_face_name(windowsName);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // A name that is not installed falls back to DejaVu Sans rather than to any face at all.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // The configuration's substitutions, then the defaults, must be added before FcFontMatch, or
    // the match ignores the user's aliases and the default properties.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    // The request pattern is no longer needed once a match exists, because the match holds its own
    // values.
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* file = nullptr;
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    // file points into match, so it is copied into out->path before match is destroyed at the end.
    const bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (found) {
        out->path = reinterpret_cast<const char*>(file);
        // A missing index, weight or slant leaves the defaults set above: face 0, regular, roman.
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        out->index = index;
        // Bold is faked only when it was asked for and the matched face is lighter than demibold,
        // for example when only a Regular file is installed. Italic is faked only when the match
        // is upright roman, so an oblique face is used as it is.
        out->synthetic_bold = bold && weight < FC_WEIGHT_DEMIBOLD;
        out->synthetic_italic = italic && slant == FC_SLANT_ROMAN;
    }
    FcPatternDestroy(match);
    return found;
}

}  // namespace platform::fonts
