#pragma once
// The widget that plays a Flash movie. There is no Flash player on this platform: a movie that
// is started counts as played to its end, and the widget reports it finished on its next update
// (unless paused), so screens waiting for a movie go on at once. Only the background is drawn.
#include "kit/graphics/color.h"
#include "kit/graphics/image.h"
#include "kit/graphics/rect.h"
#include "kit/widgets/widget.h"

#include <string>

namespace Kit {

class FlashListener {
public:
    virtual ~FlashListener() = default;
    virtual void FlashMovieFinished(int id) = 0;
    virtual void FlashCommandReceived(int id, const std::string& command, const std::string& arguments) = 0;
};

class FlashWidget : public Widget {
public:
    enum State {
        STATE_STOPPED = 0,  // stopped or paused
        STATE_PLAYING = 1,
        STATE_FINISHED = 2,
    };

    // The listener may be null.
    FlashWidget(int id, FlashListener* listener);

    // Starts the movie; true.
    bool StartMovie(const std::string& path);
    // Pauses nest; a finished movie stays finished.
    void PauseMovie();
    void ResumeMovie();
    // Fills the widget with the background colour when that is switched on, then draws the
    // background image (its source rectangle when that has a size) at the corner.
    void DrawBackground(Graphics* g);

    // A playing movie ends here and the listener hears of it.
    void Update() override;

    int mState = STATE_STOPPED;
    int mId;
    FlashListener* mListener;
    int mPauseCount = 0;
    bool mPauseWhenInactive = true;
    ImagePtr mBkgImage;
    Rect mBkgImageSrcRect;
    Color mBkgColor;
    bool mDrawBkgColor = false;
};

}  // namespace Kit
