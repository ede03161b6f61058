#pragma once
// A 2D transform kept lazily as a translation, a scale and a rotation; its matrix is built from
// these parts only when needed. Once an operation cannot be expressed by the parts the transform
// switches for good to working on the matrix ("complex").
#include "kit/graphics/matrix3.h"

namespace Kit {

class Transform2D {
public:
    Transform2D();

    void Translate(float tx, float ty);
    void Scale(float sx, float sy);
    void Rotate(float angle);
    // Rebuilds the matrix from the parts when they changed.
    void UpdateMatrix();
    const Matrix3& GetMatrix();

    Matrix3 mMatrix;  // first, so a transform can be handed on as its matrix
    bool mNeedCalc;   // the matrix must be rebuilt from the parts
    bool mComplex;    // the matrix is the transform
    bool mHaveRot;
    bool mHaveScale;
    float mTransX1, mTransY1;  // applied before the scale or rotation
    float mTransX2, mTransY2;  // applied after them
    float mScaleX, mScaleY;
    float mRot;  // radians
};

}  // namespace Kit
