/*
 * Holds a 2D transform as parts (a first translation, a scale or a rotation, and a second
 * translation) and builds mMatrix from them only when mNeedCalc is set. An operation the parts
 * cannot express sets mComplex and rebuilds the matrix once. After that, every operation goes
 * straight to mMatrix, and UpdateMatrix leaves the matrix alone.
 */
#include "kit/graphics/transform2d.h"

namespace Kit {

Transform2D::Transform2D()
    : mNeedCalc(true),
      mComplex(false),
      mHaveRot(false),
      mHaveScale(false),
      mTransX1(0),
      mTransY1(0),
      mTransX2(0),
      mTransY2(0),
      mScaleX(1.0f),
      mScaleY(1.0f),
      mRot(0)
{}

void Transform2D::Translate(float tx, float ty)
{
    if (mComplex) {
        mMatrix.Translate(tx, ty);
        return;
    }
    mNeedCalc = true;
    if (mHaveRot || mHaveScale) {
        mTransX2 += tx;
        mTransY2 += ty;
    } else {
        mTransX1 += tx;
        mTransY1 += ty;
    }
}

void Transform2D::Scale(float sx, float sy)
{
    // A negative x factor stays in parts only if the new mScaleX is exactly -1. For example,
    // mScaleX 0.5 with sx -2 passes, but a second Scale(-1, 1) goes complex.
    if (!mComplex && !mHaveRot && mTransX1 == 0 && mTransY1 == 0 && sy >= 0 && (sx >= 0 || sx * mScaleX == -1)) {
        mScaleX *= sx;
        mScaleY *= sy;
        mNeedCalc = true;
        mHaveScale = true;
        return;
    }
    if (!mComplex) {
        mComplex = true;
        UpdateMatrix();
    }
    mMatrix.Scale(sx, sy);
}

void Transform2D::Rotate(float angle)
{
    if (mComplex) {
        mMatrix.Rotate(angle);
        return;
    }
    if (!mHaveScale) {
        mRot += angle;
        mNeedCalc = true;
        mHaveRot = true;
        return;
    }
    mComplex = true;
    UpdateMatrix();
    mMatrix.Rotate(angle);
}

void Transform2D::UpdateMatrix()
{
    if (!mNeedCalc)
        return;
    mNeedCalc = false;
    mMatrix.LoadIdentity();
    mMatrix.m[0][2] = mTransX1;
    mMatrix.m[1][2] = mTransY1;
    // The parts never hold both a scale and a rotation, since each fast path refuses the other.
    if (mHaveScale) {
        mMatrix.m[0][0] = mScaleX;
        mMatrix.m[1][1] = mScaleY;
    } else if (mHaveRot) {
        mMatrix.Rotate(mRot);
    }
    if (mTransX2 != 0 || mTransY2 != 0)
        mMatrix.Translate(mTransX2, mTransY2);
}

const Matrix3& Transform2D::GetMatrix()
{
    UpdateMatrix();
    return mMatrix;
}

}  // namespace Kit
