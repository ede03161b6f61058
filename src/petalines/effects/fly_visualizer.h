#pragma once
// What the effect layer draws: every flying effect of a level draws its flights and their stars
// through this interface, in screen coordinates of the game screen.
namespace Kit {
class Graphics;
}

namespace velto::petalines {

class FlyPetalinesVisualizer {
public:
    virtual ~FlyPetalinesVisualizer() = default;
    virtual void draw(Kit::Graphics& graphics) = 0;
};

}  // namespace velto::petalines
