// A 3 x 2 affine transform (m11, m12, m21, m22, dx, dy) over a GDI+ matrix. Orders: prepend
// applies the new operation before the existing transform, append after it.
#pragma once

#include "graphics/GdipBase.h"
#include "graphics/GraphicsTypes.h"

#include <vector>

class Matrix : public GdipBase {
public:
    Matrix();

    void Dispose();
    void SetNative(gdip::GpMatrix* matrix);
    gdip::GpMatrix* GetNative() const { return HandleAs<gdip::GpMatrix*>(); }

    // The identity.
    bool Create();
    bool CreateFromElements(float m11, float m12, float m21, float m22, float dx, float dy);
    // Maps the rectangle onto the parallelogram with these upper-left, upper-right and
    // lower-left corners.
    bool CreateFromRect(const RectF& rect, const PointF& upperLeft, const PointF& upperRight,
                        const PointF& lowerLeft);
    // An independent matrix; empty when this one is.
    Matrix Clone() const;

    bool SetElements(float m11, float m12, float m21, float m22, float dx, float dy);
    // Replaces `elements` by m11, m12, m21, m22, dx, dy (zeros when the call fails).
    bool GetElements(std::vector<float>& elements) const;
    float OffsetX() const;
    float OffsetY() const;
    bool Reset();

    bool Multiply(const Matrix& other, gdip::MatrixOrder order = gdip::MatrixOrderPrepend);
    bool Translate(float offsetX, float offsetY, gdip::MatrixOrder order = gdip::MatrixOrderPrepend);
    bool Rotate(float angle, gdip::MatrixOrder order = gdip::MatrixOrderPrepend);
    // The operation about `centre`; the answer is that of the operation itself.
    bool RotateAt(float angle, const PointF& centre, gdip::MatrixOrder order = gdip::MatrixOrderPrepend);
    bool Invert();
    bool Scale(float scaleX, float scaleY, gdip::MatrixOrder order = gdip::MatrixOrderPrepend);
    bool ScaleAt(float scaleX, float scaleY, const PointF& centre,
                 gdip::MatrixOrder order = gdip::MatrixOrderPrepend);
    bool Shear(float shearX, float shearY, gdip::MatrixOrder order = gdip::MatrixOrderPrepend);
    bool ShearAt(float shearX, float shearY, const PointF& centre,
                 gdip::MatrixOrder order = gdip::MatrixOrderPrepend);

    // The points are replaced by their transforms; vectors skip the translation.
    bool TransformPoints(std::vector<PointF>& points) const;
    bool TransformVectors(std::vector<PointF>& points) const;

    bool IsInvertible() const;
    bool IsIdentity() const;
    bool Equals(const Matrix& other) const;

private:
    static void DestroyNative(HandleBlock& block);
};
