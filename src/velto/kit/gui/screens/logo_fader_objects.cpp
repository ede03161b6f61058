/*
 * Implements the logo objects. The base class does nothing on update and returns -1 for every
 * time, so the screen's defaults apply. An image logo stretches its whole image over the centred
 * game area and uses the alpha as the blend colour's alpha. An animation logo advances an
 * AnimationRender on each update and renders it until it reports finished; its show time is the
 * play time, and it has no fades.
 */
#include "velto/kit/gui/screens/logo_fader_objects.h"

#include "kit/app/kit_app_base.h"
#include "kit/graphics/graphics.h"
#include "velto/kit/a3d/render/animation_render.h"

namespace velto::kit {

void LogoFaderObject::update(float) {}
float LogoFaderObject::show_time() { return -1.0f; }
float LogoFaderObject::fade_in_time() { return -1.0f; }
float LogoFaderObject::fade_out_time() { return -1.0f; }

ImageLogoFaderObject::ImageLogoFaderObject(const Kit::ImagePtr& image) : image_(image) {}

void ImageLogoFaderObject::draw(Kit::Graphics* g, float alpha)
{
    Kit::KitAppBase* app = Kit::kit_app_instance;
    // Nothing is drawn without an image, an application or a target image.
    if (!image_ || !app || !g->mDestImage)
        return;
    const int width = app->mWidth;
    const int height = app->mHeight;
    const int game_width = app->GetGameWidth();
    const int game_height = app->GetGameHeight();
    // For example, a 1024x768 window and an 800x600 game area put the destination at (112, 84).
    const Kit::Rect dest((width - game_width) / 2, (height - game_height) / 2, game_width, game_height);
    const Kit::Rect source(0, 0, image_->GetWidth(), image_->GetHeight());
    // An alpha of 0.5 becomes 128 after rounding.
    const Kit::Color colour(255, 255, 255, static_cast<int>(alpha * 255.0f + 0.5f));
    g->mDestImage->StretchBlt(image_.get(), dest, source, Kit::Rect(0, 0, width, height), colour, 0, true);
}

A3DLogoFaderObject::A3DLogoFaderObject(const boost::shared_ptr<a3d::Animation>& animation)
    : render_(new a3d::AnimationRender)
{
    render_->set_animation(animation);
    if (Kit::KitAppBase* app = Kit::kit_app_instance) {
        const int* offset = app->GetScreenOffset();
        // For example, a screen offset of (112, 84) places the render at (-112, -84).
        render_->set_position(static_cast<float>(-offset[0]), static_cast<float>(-offset[1]));
    }
}

A3DLogoFaderObject::~A3DLogoFaderObject() = default;

void A3DLogoFaderObject::update(float dt) { render_->update(dt); }

void A3DLogoFaderObject::draw(Kit::Graphics* g, float)
{
    if (!render_->is_finished())
        render_->render(*g);
}

float A3DLogoFaderObject::show_time() { return render_->play_time(); }
float A3DLogoFaderObject::fade_in_time() { return 0.0f; }
float A3DLogoFaderObject::fade_out_time() { return 0.0f; }

}  // namespace velto::kit
