#pragma once
// The framework's in-game dialog: a framed widget with a header, lines of text, a footer and one
// or two buttons, identified by its id. This is the part the application's dialog registry uses:
// id, modal flag, result, placement and the preferred height for a width.
#include "kit/widgets/widget.h"

#include <string>

namespace Kit {

class Image;

class Dialog : public Widget {
public:
    // Ids of the two buttons.
    enum { ID_YES = 1000, ID_NO = 1001 };

    Dialog(Image* component_image, Image* button_image, int id, bool is_modal, const std::wstring& header,
           const std::wstring& lines, const std::wstring& footer, int button_mode);

    // Height the dialog needs to show its text at the given width.
    virtual int GetPreferredHeight(int width);

    int mId;
    bool mIsModal;
    int mResult = -1;  // -1 until a button or the application sets it
    std::wstring mDialogHeader, mDialogLines, mDialogFooter;
    int mButtonMode;  // 0: no buttons
    Image* mComponentImage;
    Image* mButtonImage;
};

}  // namespace Kit
