#pragma once
// Colourises a Graphics' image draws for a scope, unless the colour is opaque white, and gives
// the context back its colour and colourise flag at the end.
#include "kit/graphics/color.h"
#include "kit/graphics/graphics.h"

namespace velto::kit::detail {

class GraphicsColorScope {
public:
    GraphicsColorScope(Kit::Graphics* g, const Kit::Color& color)
    {
        if (color == Kit::Color(255, 255, 255, 255))
            return;
        g_ = g;
        saved_color_ = g->GetColor();
        saved_colorize_ = g->GetColorizeImages();
        g->SetColor(color);
        g->SetColorizeImages(true);
    }
    ~GraphicsColorScope()
    {
        if (!g_)
            return;
        g_->SetColor(saved_color_);
        g_->SetColorizeImages(saved_colorize_);
    }
    GraphicsColorScope(const GraphicsColorScope&) = delete;
    GraphicsColorScope& operator=(const GraphicsColorScope&) = delete;

private:
    Kit::Graphics* g_ = nullptr;
    Kit::Color saved_color_;
    bool saved_colorize_ = false;
};

}  // namespace velto::kit::detail
