#pragma once
// The logos a logo screen shows one after another: the interface of one logo, a still image
// stretched over the game area, and a 3D animation that plays once at full visibility. A negative
// time asks for the screen's default.
#include "kit/graphics/image.h"

#include <boost/shared_ptr.hpp>

namespace Kit {
class Graphics;
}

namespace velto::kit {

namespace a3d {
class Animation;
class AnimationRender;
}  // namespace a3d

class LogoFaderObject {
public:
    virtual ~LogoFaderObject() = default;
    virtual void update(float dt);
    // alpha 0 (invisible) to 1.
    virtual void draw(Kit::Graphics* g, float alpha) = 0;
    // Seconds; negative for the screen's default.
    virtual float show_time();
    virtual float fade_in_time();
    virtual float fade_out_time();
};

using LogoFaderObjectPtr = boost::shared_ptr<LogoFaderObject>;

class ImageLogoFaderObject : public LogoFaderObject {
public:
    explicit ImageLogoFaderObject(const Kit::ImagePtr& image);
    // Stretched over the game area, centred in the window, straight onto the target image.
    void draw(Kit::Graphics* g, float alpha) override;
    const Kit::ImagePtr& image() const { return image_; }

private:
    Kit::ImagePtr image_;
};

class A3DLogoFaderObject : public LogoFaderObject {
public:
    // Placed so that the scene's origin is the window's corner.
    explicit A3DLogoFaderObject(const boost::shared_ptr<a3d::Animation>& animation);
    ~A3DLogoFaderObject() override;
    void update(float dt) override;
    // Renders until the animation is over; alpha is not used.
    void draw(Kit::Graphics* g, float alpha) override;
    // The play time; no fades.
    float show_time() override;
    float fade_in_time() override;
    float fade_out_time() override;
    a3d::AnimationRender& render() { return *render_; }

private:
    boost::shared_ptr<a3d::AnimationRender> render_;
};

}  // namespace velto::kit
