/*
 * Wraps one native GDI+ matrix handle and forwards transform operations to it. A Create call or
 * SetNative supplies the handle; the other operations change or query that matrix in place. They
 * pass the handle on without a null check and let the GDI+ status decide the answer, so an object
 * without a matrix reports failure. The operations about a centre are built from Translate and the
 * plain operation.
 */
#include "graphics/Matrix.h"

#include "graphics/HandleSteps.h"

Matrix::Matrix()
{
    InstallDisposer(&GdipBase::Disposer<&Matrix::DestroyNative>);
}

void Matrix::DestroyNative(HandleBlock& block)
{
    gdip::GdipDeleteMatrix(reinterpret_cast<gdip::GpMatrix*>(block.words[0]));
}

void Matrix::Dispose()
{
    DisposeNative<&Matrix::DestroyNative>(*this);
}

// Ownership passes to this object. The old matrix is disposed first, so the argument must not be
// the one already held.
void Matrix::SetNative(gdip::GpMatrix* matrix)
{
    Dispose();
    SetHandle(reinterpret_cast<std::uintptr_t>(matrix));
}

bool Matrix::Create()
{
    Dispose();
    gdip::GpMatrix* matrix = nullptr;
    gdip::GpStatus status = gdip::GdipCreateMatrix(&matrix);
    return StoreCreated(*this, status, matrix);
}

// A point (x, y) maps to (x*m11 + y*m21 + dx, x*m12 + y*m22 + dy). The previous matrix is gone
// even if creation fails.
bool Matrix::CreateFromElements(float m11, float m12, float m21, float m22, float dx, float dy)
{
    Dispose();
    gdip::GpMatrix* matrix = nullptr;
    gdip::GpStatus status = gdip::GdipCreateMatrix2(m11, m12, m21, m22, dx, dy, &matrix);
    return StoreCreated(*this, status, matrix);
}

bool Matrix::CreateFromRect(const RectF& rect, const PointF& upperLeft, const PointF& upperRight,
                            const PointF& lowerLeft)
{
    Dispose();
    const gdip::GpRectF nativeRect = ToNative(rect);
    // GDI+ expects the corners in this order and derives the fourth. The rectangle (0, 0, 10, 10)
    // with corners (0, 0), (20, 0) and (0, 10) gives m11 = 2 and m22 = 1.
    const gdip::GpPointF corners[3] = {{upperLeft.X, upperLeft.Y},
                                       {upperRight.X, upperRight.Y},
                                       {lowerLeft.X, lowerLeft.Y}};
    gdip::GpMatrix* matrix = nullptr;
    gdip::GpStatus status = gdip::GdipCreateMatrix3(&nativeRect, corners, &matrix);
    return StoreCreated(*this, status, matrix);
}

Matrix Matrix::Clone() const
{
    Matrix clone;
    gdip::GpMatrix* matrix = nullptr;
    // On failure the pointer stays null, which makes the clone empty.
    gdip::GdipCloneMatrix(GetNative(), &matrix);
    clone.SetNative(matrix);
    return clone;
}

bool Matrix::SetElements(float m11, float m12, float m21, float m22, float dx, float dy)
{
    return Succeeded(gdip::GdipSetMatrixElements(GetNative(), m11, m12, m21, m22, dx, dy));
}

bool Matrix::GetElements(std::vector<float>& elements) const
{
    // Sized before the call because GDI+ writes six floats straight into the buffer.
    elements.assign(6, 0.0f);
    return Succeeded(gdip::GdipGetMatrixElements(GetNative(), elements.data()));
}

float Matrix::OffsetX() const
{
    // GDI+ hands out the elements only as a set of six; the zeros make a failed read answer 0.
    float elements[6] = {};
    gdip::GdipGetMatrixElements(GetNative(), elements);
    return elements[4];
}

float Matrix::OffsetY() const
{
    float elements[6] = {};
    gdip::GdipGetMatrixElements(GetNative(), elements);
    return elements[5];
}

// Writes the identity into the existing matrix, so unlike Create it needs one to be there.
bool Matrix::Reset()
{
    return SetElements(1, 0, 0, 1, 0, 0);
}

bool Matrix::Multiply(const Matrix& other, gdip::MatrixOrder order)
{
    return Succeeded(gdip::GdipMultiplyMatrix(GetNative(), other.GetNative(), order));
}

bool Matrix::Translate(float offsetX, float offsetY, gdip::MatrixOrder order)
{
    return Succeeded(gdip::GdipTranslateMatrix(GetNative(), offsetX, offsetY, order));
}

bool Matrix::Rotate(float angle, gdip::MatrixOrder order)
{
    return Succeeded(gdip::GdipRotateMatrix(GetNative(), angle, order));
}

// The order is passed along because it decides the sequence of shifts: with append the shift to
// the origin must be called first, with prepend last. Rotating by 90 degrees about (10, 0) leaves
// that point fixed and takes (11, 0) to (10, 1).
bool Matrix::RotateAt(float angle, const PointF& centre, gdip::MatrixOrder order)
{
    return OperateAbout(
        centre, order == gdip::MatrixOrderPrepend,
        [&](float x, float y) { Translate(x, y, order); }, [&] { return Rotate(angle, order); });
}

// A matrix without an inverse, such as one scaled by 0, gives false.
bool Matrix::Invert()
{
    return Succeeded(gdip::GdipInvertMatrix(GetNative()));
}

bool Matrix::Scale(float scaleX, float scaleY, gdip::MatrixOrder order)
{
    return Succeeded(gdip::GdipScaleMatrix(GetNative(), scaleX, scaleY, order));
}

// Scaling the identity by 2 about (10, 10) gives the offsets -10 and -10, so (15, 10) goes to (20,
// 10).
bool Matrix::ScaleAt(float scaleX, float scaleY, const PointF& centre, gdip::MatrixOrder order)
{
    return OperateAbout(
        centre, order == gdip::MatrixOrderPrepend,
        [&](float x, float y) { Translate(x, y, order); }, [&] { return Scale(scaleX, scaleY, order); });
}

bool Matrix::Shear(float shearX, float shearY, gdip::MatrixOrder order)
{
    return Succeeded(gdip::GdipShearMatrix(GetNative(), shearX, shearY, order));
}

// With shearX 1 and shearY 0 about (0, 10), points at y = 10 stay put and (0, 15) goes to (5, 15).
bool Matrix::ShearAt(float shearX, float shearY, const PointF& centre, gdip::MatrixOrder order)
{
    return OperateAbout(
        centre, order == gdip::MatrixOrderPrepend,
        [&](float x, float y) { Translate(x, y, order); }, [&] { return Shear(shearX, shearY, order); });
}

bool Matrix::TransformPoints(std::vector<PointF>& points) const
{
    return Succeeded(CallWithPoints<gdip::GpPointF>(points, [&](gdip::GpPointF* native, INT count) {
        return gdip::GdipTransformMatrixPoints(GetNative(), native, count);
    }));
}

// For a matrix that only shifts by dx = 5, the vector (1, 2) stays (1, 2), whereas TransformPoints
// makes it (6, 2).
bool Matrix::TransformVectors(std::vector<PointF>& points) const
{
    return Succeeded(CallWithPoints<gdip::GpPointF>(points, [&](gdip::GpPointF* native, INT count) {
        return gdip::GdipVectorTransformMatrixPoints(GetNative(), native, count);
    }));
}

// False also covers a failed call, so it does not prove that the matrix is singular.
bool Matrix::IsInvertible() const
{
    BOOL answer = FALSE;
    return Succeeded(gdip::GdipIsMatrixInvertible(GetNative(), &answer)) && answer;
}

bool Matrix::IsIdentity() const
{
    BOOL answer = FALSE;
    return Succeeded(gdip::GdipIsMatrixIdentity(GetNative(), &answer)) && answer;
}

// GDI+ compares the elements, so two separate handles can be equal; false may also mean that
// either object has no matrix.
bool Matrix::Equals(const Matrix& other) const
{
    BOOL answer = FALSE;
    return Succeeded(gdip::GdipIsMatrixEqual(GetNative(), other.GetNative(), &answer)) && answer;
}
