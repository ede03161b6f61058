#pragma once
// Writers of a3d scene files and their ".snd" sound companions in the current record versions,
// byte for byte in the layouts the readers take, so the project can author its own scenes (the
// data-set tools and the tests use them). The classes of every controller, track and camera the
// scene holds must be registered (register_factories).
//
//   velto::kit::a3d::save_a3d_animation(scene, "data/ring.a3d");  // also data/ring.snd
#include "velto/io/stream.h"
#include "velto/kit/a3d/model/animation.h"

#include <string>

namespace velto::kit::a3d {

// One object record: object version 7 with mesh 2, morph 3, material 6, maps 2 and frames 0.
void write_a3d_object(io::OStream& out, const Object& object);
// The scene file's content after the stream header: version 7.
void write_a3d_animation(io::OStream& out, const Animation& animation);
// The companion's content after the stream header: version 3 with version-3 event records.
void write_a3d_sounds(io::OStream& out, const Animation& animation);

// Writes the scene file (with its stream header) and, when the scene has sound events or loops,
// the companion beside it with the extension ".snd". Each file is written to "<file>.tmp" first
// and renamed over the old one. False when a file cannot be written.
bool save_a3d_animation(const Animation& animation, const std::string& path);

}  // namespace velto::kit::a3d
