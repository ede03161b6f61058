#pragma once
// The drawing context: a target image plus the whole drawing state (translation, scale, clip,
// colour, draw mode, font and the render state of 3D draws). Every draw applies the state to its
// arguments and hands the result to one drawing operation of the target image, which does the
// pixel work in software or on the device.
#include "kit/graphics/color.h"
#include "kit/graphics/image.h"
#include "kit/graphics/rect.h"
#include "kit/text/font.h"
#include "velto/math/matrix4.h"

#include <list>
#include <string>

namespace Kit {

class Transform2D;
class Matrix3;

// The 3D viewport in target pixels.
struct ViewportRect {
    float mX = 0, mY = 0, mWidth = 0, mHeight = 0;
};

// Everything a draw reads, copied whole by the state stack. The target and the second texture
// are not owned; the font is shared.
class GraphicsState {
public:
    Image* mDestImage = nullptr;
    Image* mSecondTexture = nullptr;  // texture stage 1 of 3D draws; null: none
    float mTransX = 0, mTransY = 0;
    float mScaleX = 1.0f, mScaleY = 1.0f;    // scale of integer-position image draws
    float mScaleOrigX = 0, mScaleOrigY = 0;  // the point that scale keeps fixed
    float mFogDensity = 0;
    Rect mClipRect;  // target pixels, translation applied
    Color mColor;
    Color mFogColor;
    FontPtr mFont;
    int mDrawMode = 0;             // DrawMode: 0 normal, 1 additive, 2 multiply
    bool mColorizeImages = false;  // image draws take the colour instead of opaque white
    bool mFastStretch = false;
    bool mWriteColoredString = true;  // text interprets "^" colour escapes
    bool mLinearBlend = true;
    bool mIs3D = false;  // transformed draws go through the matrix path
    int mColorOp = 4;    // D3DTOP_MODULATE
    int mAlphaOp = 4;
    int mSrcBlend = 5;   // D3DBLEND_SRCALPHA
    int mDestBlend = 6;  // D3DBLEND_INVSRCALPHA
    bool mTwoSided = true;
    bool mFogEnabled = false;
    bool mWrapU = false, mWrapV = false;
    bool mWrapU2 = false, mWrapV2 = false;
    int mAlphaRef = 0;
    int mAlphaFunc = 0;
    bool mAlphaTestEnabled = false;
    ViewportRect mViewport;
    velto::math::Matrix4 mViewMatrix;
    velto::math::Matrix4 mProjMatrix;
    velto::math::Matrix4 mWorldMatrix;
    velto::math::Matrix4 mTexMatrix0;
    velto::math::Matrix4 mTexMatrix1;

    GraphicsState();  // identity matrices
};

class Graphics : public GraphicsState {
public:
    // Draws on the image (null: on an empty placeholder that draws nothing) and begins drawing.
    explicit Graphics(Image* destImage = nullptr);
    // Same target and state; a copy never begins or ends drawing on the target.
    Graphics(const Graphics& other);
    Graphics& operator=(const Graphics&) = delete;
    virtual ~Graphics();

    // A heap copy of this context; the caller deletes it.
    Graphics* Create();
    void BeginDraw();
    void EndDraw();

    void PushState();
    void PopState();  // nothing on an empty stack

    // The clip becomes its intersection with the translated rectangle: it can only shrink.
    void ClipRect(int x, int y, int width, int height);
    void ClearClipRect();

    void Translate(int x, int y);
    void TranslateF(float x, float y);

    void SetColor(const Color& color) { mColor = color; }
    const Color& GetColor() { return mColor; }
    void SetDrawMode(int mode) { mDrawMode = mode; }
    int GetDrawMode() { return mDrawMode; }
    void SetColorizeImages(bool on) { mColorizeImages = on; }
    bool GetColorizeImages() { return mColorizeImages; }
    void SetFastStretch(bool on) { mFastStretch = on; }
    void SetLinearBlend(bool on) { mLinearBlend = on; }
    void SetFont(const FontPtr& font) { mFont = font; }
    FontPtr& GetFont() { return mFont; }
    void SetSecondTexture(Image* image) { mSecondTexture = image; }
    void SetTwoSided(bool on) { mTwoSided = on; }
    bool GetTwoSided() { return mTwoSided; }
    void SetWrapU(bool on) { mWrapU = on; }
    void SetWrapV(bool on) { mWrapV = on; }
    bool GetWrapU() { return mWrapU; }
    bool GetWrapV() { return mWrapV; }
    void SetWrapU2(bool on) { mWrapU2 = on; }
    void SetWrapV2(bool on) { mWrapV2 = on; }
    bool GetWrapU2() { return mWrapU2; }
    bool GetWrapV2() { return mWrapV2; }
    void SetFogEnabled(bool on) { mFogEnabled = on; }
    bool GetFogEnabled() { return mFogEnabled; }
    void SetFogDensity(float density) { mFogDensity = density; }
    float GetFogDensity() { return mFogDensity; }
    void SetFogColor(const Color& color) { mFogColor = color; }
    const Color& GetFogColor() { return mFogColor; }
    int GetColorOp() { return mColorOp; }
    int GetAlphaOp() { return mAlphaOp; }
    int GetSrcBlend() { return mSrcBlend; }
    int GetDestBlend() { return mDestBlend; }
    bool GetAlphaTestEnabled() { return mAlphaTestEnabled; }
    int GetAlphaFunc() { return mAlphaFunc; }
    int GetAlphaRef() { return mAlphaRef; }
    void SetViewportRect(const ViewportRect& rect) { mViewport = rect; }
    const ViewportRect& GetViewportRect() { return mViewport; }
    void SetViewMatrix(const velto::math::Matrix4& m) { mViewMatrix.assign(m); }
    const velto::math::Matrix4& GetViewMatrix() { return mViewMatrix; }
    void SetProjectionMatrix(const velto::math::Matrix4& m) { mProjMatrix.assign(m); }
    const velto::math::Matrix4& GetProjectionMatrix() { return mProjMatrix; }
    void SetWorldMatrix(const velto::math::Matrix4& m) { mWorldMatrix.assign(m); }
    const velto::math::Matrix4& GetWorldMatrix() { return mWorldMatrix; }
    void SetTextureMatrix0(const velto::math::Matrix4& m) { mTexMatrix0.assign(m); }
    const velto::math::Matrix4& GetTextureMatrix0() { return mTexMatrix0; }
    void SetTextureMatrix1(const velto::math::Matrix4& m) { mTexMatrix1.assign(m); }
    const velto::math::Matrix4& GetTextureMatrix1() { return mTexMatrix1; }

    // Shapes, in the colour and draw mode of the state. DrawRect outlines (w + 1) x (h + 1) pixels.
    void FillRect(int x, int y, int width, int height);
    void FillRect(const Rect& rect) { FillRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }
    void DrawRect(int x, int y, int width, int height);
    void DrawRect(const Rect& rect) { DrawRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }

    // Unstretched draws at an integer point; with a scale other than 1 they stretch about the
    // scale origin.
    void DrawImage(Image* image, int x, int y);
    void DrawImage(const ImagePtr& image, int x, int y) { DrawImage(image.get(), x, y); }
    void DrawImage(Image* image, int x, int y, const Rect& src);
    void DrawImage(const ImagePtr& image, int x, int y, const Rect& src) { DrawImage(image.get(), x, y, src); }
    // Stretched draws.
    void DrawImage(Image* image, int x, int y, int width, int height);
    void DrawImage(ImagePtr image, int x, int y, int width, int height) { DrawImage(image.get(), x, y, width, height); }
    void DrawImage(Image* image, const Rect& dest, const Rect& src);
    // Sub-pixel draws.
    void DrawImageF(Image* image, float x, float y);
    void DrawImageF(const ImagePtr& image, float x, float y) { DrawImageF(image.get(), x, y); }
    void DrawImageF(Image* image, float x, float y, const Rect& src);
    // Left-right mirrored draws.
    void DrawImageMirror(Image* image, int x, int y, const Rect& src, bool mirror = true);
    void DrawImageMirror(Image* image, const Rect& dest, const Rect& src, bool mirror = true);
    // Rotation by angle (radians) about the centre, given relative to the drawn image's corner.
    void DrawImageRotatedF(Image* image, float x, float y, double angle, float centerX, float centerY,
                           const Rect* src = nullptr);
    void DrawImageRotated(Image* image, int x, int y, double angle, int centerX, int centerY,
                          const Rect* src = nullptr);
    void DrawImageMatrix(Image* image, const Matrix3& matrix, const Rect& src, float x, float y);
    // The transform maps coordinates centred on the source to the offset (x, y).
    void DrawImageTransform(Image* image, const Transform2D& transform, const Rect& src, float x, float y,
                            bool useFloat);
    void DrawImageTransform(Image* image, const Transform2D& transform, float x, float y);
    void DrawImageTransformF(Image* image, const Transform2D& transform, float x, float y);
    void DrawImageTransformF(Image* image, const Transform2D& transform, const Rect& src, float x, float y);
    // Textured triangles, three vertices each; the translation is passed on beside them.
    void DrawTrianglesTex(Image* image, const TriangleVertex* vertices, int triangleCount);
    void DrawTrianglesTex3D(Image* image, const TriangleVertex* vertices, int triangleCount);
    // Nine-patch: the source cut in a 3 x 3 grid, corners drawn once, edges and centre tiled.
    void DrawImageBox(const Rect& src, const Rect& dest, Image* image);
    void DrawImageBox(const Rect& dest, Image* image);

    // Text in the state's font and colour, the baseline of the first line at y (graphics_text.cpp).
    void DrawString(const std::wstring& text, int x, int y);
    // Writes (or, with draw off, only measures) text[offset, offset + length) justified in the
    // width (0 centred, 1 right, else left), reading "^RRGGBB^" / "^oldclr^" / "^^" colour
    // escapes when they are on; returns the written width. oldColor -1: the current colour.
    int WriteString(const std::wstring& text, int x, int y, int width = -1, int justification = -1, bool draw = true,
                    int offset = 0, int length = -1, int oldColor = -1);
    // Breaks the text into lines that fit the rectangle's width; returns the height used. A
    // last-line width given is the indent of the first line, and receives the last line's width.
    int WriteWordWrapped(const Rect& rect, const std::wstring& text, int lineSpacing = -1, int justification = -1,
                         int* maxWidth = nullptr, int maxChars = -1, int* lastWidth = nullptr);
    int GetWordWrappedHeight(int width, const std::wstring& text, int lineSpacing = -1, int* maxWidth = nullptr);

    std::list<GraphicsState> mStateStack;  // most recently pushed last
    bool mDrawingBegun = false;

private:
    void Record() { mDestImage->SetCurrentGraphics(this); }
    const Color& ImageColor() const;
};

}  // namespace Kit
