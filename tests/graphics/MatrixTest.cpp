/*
 * Checks the affine matrix wrapper by its six elements and by where it sends points. Elements run
 * m11, m12, m21, m22, dx, dy and points are row vectors, so x' = x * m11 + y * m21 + dx. Plain
 * copies of a Matrix share one native matrix, while Clone makes a separate one. Operations on an
 * object without a matrix report failure instead of creating one.
 */
#include "graphics/Matrix.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Ignores the success flag, so an object without a matrix yields six zeros here rather than an
// error.
std::vector<float> ElementsOf(const Matrix& matrix)
{
    std::vector<float> elements;
    matrix.GetElements(elements);
    return elements;
}

TEST(Matrix, CreateMakesIdentity)
{
    Matrix matrix;
    ASSERT_TRUE(matrix.Create());
    EXPECT_TRUE(matrix.IsIdentity());
    EXPECT_EQ(ElementsOf(matrix), (std::vector<float>{1, 0, 0, 1, 0, 0}));
}

TEST(Matrix, TranslateSetsOffsets)
{
    Matrix matrix;
    ASSERT_TRUE(matrix.Create());
    ASSERT_TRUE(matrix.Translate(10, 20));
    EXPECT_FLOAT_EQ(matrix.OffsetX(), 10);
    EXPECT_FLOAT_EQ(matrix.OffsetY(), 20);
}

TEST(Matrix, RotateAtTurnsAboutCentre)
{
    // Starting from identity, prepending and appending must agree. The point (20, 10) lies 10 to
    // the right of the centre and a quarter turn puts it 10 below, at (10, 20); the centre itself
    // stays put.
    for (auto order : {gdip::MatrixOrderPrepend, gdip::MatrixOrderAppend}) {
        Matrix matrix;
        ASSERT_TRUE(matrix.Create());
        ASSERT_TRUE(matrix.RotateAt(90, {10, 10}, order));
        std::vector<PointF> points = {{20, 10}, {10, 10}};
        ASSERT_TRUE(matrix.TransformPoints(points));
        // A tolerance is needed because the sine and cosine of 90 degrees are not exact in
        // floating point.
        EXPECT_NEAR(points[0].X, 10, 1e-4) << order;
        EXPECT_NEAR(points[0].Y, 20, 1e-4) << order;
        EXPECT_NEAR(points[1].X, 10, 1e-4) << order;
        EXPECT_NEAR(points[1].Y, 10, 1e-4) << order;
    }
}

TEST(Matrix, PrependAndAppendDiffer)
{
    // Scale by 2, then translate by 10: prepended, the translation is scaled too.
    Matrix prepended, appended;
    ASSERT_TRUE(prepended.CreateFromElements(2, 0, 0, 2, 0, 0));
    ASSERT_TRUE(appended.CreateFromElements(2, 0, 0, 2, 0, 0));
    prepended.Translate(10, 0, gdip::MatrixOrderPrepend);
    appended.Translate(10, 0, gdip::MatrixOrderAppend);
    EXPECT_FLOAT_EQ(prepended.OffsetX(), 20);
    EXPECT_FLOAT_EQ(appended.OffsetX(), 10);
}

TEST(Matrix, ScaleAtAndShearAtKeepCentre)
{
    Matrix scaled, sheared;
    ASSERT_TRUE(scaled.Create());
    ASSERT_TRUE(sheared.Create());
    // (6, 6) is (1, 1) away from the centre; scaled by 3 and 2 that becomes (3, 2), giving (8, 7).
    ASSERT_TRUE(scaled.ScaleAt(3, 2, {5, 5}));
    ASSERT_TRUE(sheared.ShearAt(1, 0, {5, 5}, gdip::MatrixOrderAppend));
    std::vector<PointF> points = {{5, 5}, {6, 6}};
    // Copied first, because TransformPoints overwrites its argument.
    std::vector<PointF> shearedPoints = points;
    scaled.TransformPoints(points);
    sheared.TransformPoints(shearedPoints);
    EXPECT_FLOAT_EQ(points[0].X, 5);
    EXPECT_FLOAT_EQ(points[0].Y, 5);
    EXPECT_FLOAT_EQ(points[1].X, 8);
    EXPECT_FLOAT_EQ(points[1].Y, 7);
    EXPECT_FLOAT_EQ(shearedPoints[0].X, 5);
    EXPECT_FLOAT_EQ(shearedPoints[1].X, 7);  // x + shear * (y - 5)
    EXPECT_FLOAT_EQ(shearedPoints[1].Y, 6);
}

TEST(Matrix, TransformVectorsSkipsTranslation)
{
    Matrix matrix;
    ASSERT_TRUE(matrix.Create());
    matrix.Translate(5, 5);
    // A vector has direction and length but no place, so only the upper four elements apply. As a
    // point, (1, 1) would move to (6, 6).
    std::vector<PointF> vectors = {{1, 1}};
    ASSERT_TRUE(matrix.TransformVectors(vectors));
    EXPECT_FLOAT_EQ(vectors[0].X, 1);
    EXPECT_FLOAT_EQ(vectors[0].Y, 1);
}

TEST(Matrix, CloneIsIndependent)
{
    Matrix source;
    ASSERT_TRUE(source.Create());
    Matrix clone = source.Clone();
    ASSERT_NE(clone.GetNative(), nullptr);
    EXPECT_NE(clone.GetNative(), source.GetNative());
    EXPECT_TRUE(clone.Equals(source));
    clone.Translate(3, 4);
    EXPECT_TRUE(source.IsIdentity());
    EXPECT_FALSE(clone.Equals(source));
}

TEST(Matrix, CreateFromRectMapsCorners)
{
    Matrix matrix;
    // The three points are where the upper-left, upper-right and lower-left corners go. That means
    // x' = 100 + 2x and y' = 100 + 3y, so the remaining corner (10, 10) lands on (120, 130).
    ASSERT_TRUE(matrix.CreateFromRect({0, 0, 10, 10}, {100, 100}, {120, 100}, {100, 130}));
    std::vector<PointF> points = {{10, 10}};
    matrix.TransformPoints(points);
    EXPECT_NEAR(points[0].X, 120, 1e-3);
    EXPECT_NEAR(points[0].Y, 130, 1e-3);
}

TEST(Matrix, InvertMultiplyAndReset)
{
    Matrix matrix, inverse;
    // The inverse is x / 2 - 3 and y / 4 - 2. These values are exact in binary, so the product can
    // be compared with identity without a tolerance.
    ASSERT_TRUE(matrix.CreateFromElements(2, 0, 0, 4, 6, 8));
    ASSERT_TRUE(matrix.IsInvertible());
    inverse = matrix.Clone();
    ASSERT_TRUE(inverse.Invert());
    ASSERT_TRUE(matrix.Multiply(inverse));
    EXPECT_TRUE(matrix.IsIdentity());
    // The determinant is 0 whatever the offsets are, so no inverse exists. Reset still works from
    // this state.
    ASSERT_TRUE(matrix.SetElements(0, 0, 0, 0, 1, 1));
    EXPECT_FALSE(matrix.IsInvertible());
    EXPECT_FALSE(matrix.Invert());
    ASSERT_TRUE(matrix.Reset());
    EXPECT_TRUE(matrix.IsIdentity());
}

TEST(Matrix, EmptyObjectAnswersFailure)
{
    Matrix empty;
    // Starts with one nonzero value to show that failure resizes the vector to six and clears it.
    // Points, in contrast, are left untouched on failure.
    std::vector<float> elements = {7};
    EXPECT_FALSE(empty.GetElements(elements));
    EXPECT_EQ(elements, std::vector<float>(6, 0.0f));
    EXPECT_FALSE(empty.Translate(1, 1));
    EXPECT_FALSE(empty.IsIdentity());
    EXPECT_EQ(empty.OffsetX(), 0.0f);
    EXPECT_EQ(empty.Clone().GetNative(), nullptr);
    std::vector<PointF> points = {{1, 2}};
    EXPECT_FALSE(empty.TransformPoints(points));
    EXPECT_FLOAT_EQ(points[0].Y, 2);
}

TEST(Matrix, CreateReplacesHeldMatrix)
{
    Matrix matrix;
    ASSERT_TRUE(matrix.CreateFromElements(2, 0, 0, 2, 0, 0));
    Matrix copy = matrix;
    // Create acts on the native matrix both objects refer to, so the scale disappears from the
    // copy as well. Clone is the way to keep the old values.
    ASSERT_TRUE(matrix.Create());
    EXPECT_EQ(copy.GetNative(), matrix.GetNative());  // copies share the one block
    EXPECT_TRUE(copy.IsIdentity());
}

}  // namespace
