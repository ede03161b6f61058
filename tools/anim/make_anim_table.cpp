// Writes an image-animation frame table ("_anim.dat") for a frame strip: an image of equal
// frames laid side by side, each cut to the rectangle that holds its visible pixels.
//
//   make_anim_table <out_anim.dat> <frame width> <frame height> <rect>...
//
// Each rect is "left,top,right,bottom,offset_x,offset_y" in image pixels (right and bottom
// exclusive; the offset places the rectangle inside its frame). The file is an object stream:
// the stream header, a version byte 0, the frame count, per frame a byte 0 and the six int32
// (left, top, right, bottom, offset x, offset y), then the frame size.
#include "velto/io/file_stream.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <out_anim.dat> <frame width> <frame height> <rect>...\n", argv[0]);
        return 2;
    }
    struct Frame {
        std::int32_t left, top, right, bottom, offset_x, offset_y;
    };
    std::vector<Frame> frames;
    for (int i = 4; i < argc; ++i) {
        Frame f{};
        if (std::sscanf(argv[i], "%d,%d,%d,%d,%d,%d", &f.left, &f.top, &f.right, &f.bottom, &f.offset_x, &f.offset_y) !=
                6 ||
            f.right < f.left || f.bottom < f.top) {
            std::fprintf(stderr, "make_anim_table: bad rectangle %s\n", argv[i]);
            return 1;
        }
        frames.push_back(f);
    }
    const std::int32_t size[2] = {std::atoi(argv[2]), std::atoi(argv[3])};

    velto::io::OFStream out(argv[1]);
    if (!out.is_open()) {
        std::fprintf(stderr, "make_anim_table: cannot write %s\n", argv[1]);
        return 1;
    }
    const std::uint8_t zero = 0;
    const std::int32_t count = static_cast<std::int32_t>(frames.size());
    out.write_bytes(&zero, 1);
    out.write_bytes(&count, 4);
    for (const Frame& f : frames) {
        out.write_bytes(&zero, 1);
        const std::int32_t fields[6] = {f.left, f.top, f.right, f.bottom, f.offset_x, f.offset_y};
        out.write_bytes(fields, sizeof fields);
    }
    out.write_bytes(size, sizeof size);
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_anim_table: writing %s failed\n", argv[1]);
        return 1;
    }
    return 0;
}
