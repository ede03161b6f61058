#pragma once
// The button of the framework's dialogs: a nine-part box cut from a component image (or the
// plain button look without one) with a centred label that shifts while pressed.
#include "kit/widgets/button_widget.h"

namespace Kit {

class DialogButton : public ButtonWidget {
public:
    DialogButton(const ImagePtr& componentImage, int id, ButtonListener* listener);

    void Draw(Graphics* g) override;

    ImagePtr mComponentImage;
    int mTranslateX = 1, mTranslateY = 1;  // the shift of the pressed look
    int mTextOffsetX = 0, mTextOffsetY = 0;

private:
    void DrawBox(Graphics* g, const Rect& src);
};

}  // namespace Kit
