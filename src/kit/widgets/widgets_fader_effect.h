#pragma once
// An effect that takes over drawing the widget tree while it runs: it draws a backdrop over
// everything behind the one widget it covers and draws every widget in place of its Draw.
namespace Kit {

class Graphics;
class WidgetContainer;

class WidgetsFaderEffect {
public:
    virtual ~WidgetsFaderEffect() {}
    virtual bool IsActive() = 0;
    // Drawn with the covered widget's Graphics, before the widget itself.
    virtual void DrawBackdrop(Graphics* g) = 0;
    virtual void DrawWidget(WidgetContainer* widget, Graphics* g) = 0;
    // A frame's drawing begins.
    virtual void BeginFrame() = 0;
    virtual void Update(float seconds) = 0;
};

}  // namespace Kit
