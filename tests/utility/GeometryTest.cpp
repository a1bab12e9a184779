/*
 * Checks the figure objects (a line, a circle through three points and an angle) by feeding them
 * points through AddPointData and reading the figures they compute. Each object holds a
 * count-limited array of points and a valid flag. The flag reflects the calculation made when the
 * last needed point arrives. Further points are refused, and deleting points keeps the last
 * result. The tests also pin down the byte offsets of the fields an application reads directly,
 * how point indexes are clamped, how centres are rounded, and that copies get their own point
 * storage.
 */
#include <gtest/gtest.h>

#include <kelvara/kelvara.h>

#include <cmath>
#include <cstddef>
#include <initializer_list>

namespace {

// The pi value the library computes with: Degree of it must give exactly 180, and the
// circumference must agree with it to double precision.
constexpr double LIBRARY_PI = 3.14159265358979;

// Adds the points in list order, which is the order the object numbers them in; it works for any
// object that has AddPointData.
template <class T>
void AddAll(T& object, std::initializer_list<POINT> points) {
    for (const POINT& p : points)
        object.AddPointData(p);
}

TEST(Geometry, FieldOrderSeenByTheApplication) {
    // POINT must be two 4-byte coordinates. With 8-byte pointers the line's fields then land at
    // offsets 8, 12, 16, 24 and 32, and the circle's results at 32, 40, 48 and 56.
    static_assert(sizeof(POINT) == 8);
    CLineObject line;
    CCircleObject circle;
    auto at = [](const void* object, const void* field) {
        return size_t(static_cast<const char*>(field) - static_cast<const char*>(object));
    };
    // After the table pointer: maximum, count, points, valid flag, then the results.
    EXPECT_EQ(at(&line, &line.m_maxPoints), sizeof(void*));
    EXPECT_EQ(at(&line, &line.m_curPoints), sizeof(void*) + 4);
    EXPECT_EQ(at(&line, &line.m_points), sizeof(void*) + 8);
    EXPECT_EQ(at(&line, &line.m_valid), 2 * sizeof(void*) + 8);
    EXPECT_EQ(at(&line, &line.m_length), 2 * sizeof(void*) + 16);
    EXPECT_EQ(at(&circle, &circle.m_radius), 2 * sizeof(void*) + 16);
    EXPECT_EQ(at(&circle, &circle.m_circumference), 2 * sizeof(void*) + 24);
    EXPECT_EQ(at(&circle, &circle.m_area), 2 * sizeof(void*) + 32);
    EXPECT_EQ(at(&circle, &circle.m_center), 2 * sizeof(void*) + 40);
    // The points each figure needs: two for a line, three for a circle or an angle. A new object
    // is not valid until it has them.
    EXPECT_EQ(line.GetPointNumber(), 2);
    EXPECT_EQ(circle.GetPointNumber(), 3);
    EXPECT_EQ(CAngleObject().GetPointNumber(), 3);
    EXPECT_FALSE(line.IsValid());
}

TEST(Line, LengthAfterTwoPoints) {
    CLineObject line;
    // AddPointData returns the new count. After (3,4) and (0,0) the length is √(9+16) = 5, and a
    // third point is refused with -1 without replacing the second.
    EXPECT_EQ(line.AddPointData({3, 4}), 1);
    EXPECT_FALSE(line.IsLine());
    EXPECT_EQ(line.AddPointData({0, 0}), 2);
    EXPECT_TRUE(line.IsLine());
    EXPECT_DOUBLE_EQ(line.GetLength(), 5.0);
    EXPECT_EQ(line.AddPointData({9, 9}), -1);
    EXPECT_EQ(line.GetPointData(1).x, 0);

    line.ResetPointData();
    EXPECT_FALSE(line.IsValid());
    EXPECT_EQ(line.GetCurStep(), 0);
    // Two equal points still make a valid line, of length 0.
    AddAll(line, {{7, 7}, {7, 7}});
    EXPECT_TRUE(line.IsValid());
    EXPECT_DOUBLE_EQ(line.GetLength(), 0.0);
}

TEST(Points, IndexClampingAndDeletion) {
    CAngleObject angle;
    EXPECT_EQ(angle.GetPointData(0).x, 0);  // no points yet: a zeroed entry, not a stray read
    AddAll(angle, {{1, 2}, {3, 4}});
    EXPECT_EQ(angle.GetPointData(1).x, 3);
    EXPECT_EQ(angle.GetPointData(2).x, 3);   // at the count: the last point
    EXPECT_EQ(angle.GetPointData(99).y, 4);
    // A negative index gives the first point, so every index maps onto a stored point.
    EXPECT_EQ(angle.GetPointData(-1).x, 1);

    // With the vertex at (3,4) the arms run along (-2,-2) and (2,-2), a right angle. The result is
    // kept so it can be compared after points are deleted.
    angle.AddPointData({5, 2});
    ASSERT_TRUE(angle.IsValid());
    double result = angle.GetAngle();
    // DelPointData removes the last point and returns the count left; it stays at 0 when there is
    // nothing to remove.
    EXPECT_EQ(angle.DelPointData(), 2);
    EXPECT_TRUE(angle.IsValid());            // the result outlives the removed point
    EXPECT_EQ(angle.GetAngle(), result);
    EXPECT_EQ(angle.DelPointData(), 1);
    EXPECT_EQ(angle.DelPointData(), 0);
    EXPECT_EQ(angle.DelPointData(), 0);
}

TEST(Circle, ThroughThreePoints) {
    CCircleObject circle;
    // The right angle at (0,0) puts the centre at the midpoint of the hypotenuse, (1,1), with
    // radius √2, circumference 2π√2 ≈ 8.8858 and area 2π ≈ 6.2832.
    AddAll(circle, {{0, 0}, {2, 0}, {0, 2}});
    ASSERT_TRUE(circle.IsCirlce());
    EXPECT_EQ(circle.GetCenter().x, 1);
    EXPECT_EQ(circle.GetCenter().y, 1);
    EXPECT_DOUBLE_EQ(circle.GetRadius(), std::sqrt(2.0));
    EXPECT_NEAR(circle.GetCircumference(), 8.8858, 1e-4);
    EXPECT_NEAR(circle.GetArea(), 6.2832, 1e-4);
    EXPECT_DOUBLE_EQ(circle.GetCircumference(), LIBRARY_PI * std::sqrt(2.0) * 2);

    // A fourth point is refused and the result stays.
    EXPECT_EQ(circle.AddPointData({50, 50}), -1);
    EXPECT_EQ(circle.GetCurStep(), 3);
    EXPECT_DOUBLE_EQ(circle.GetRadius(), std::sqrt(2.0));
}

TEST(Circle, CentreTruncatesTowardZero) {
    CCircleObject circle;
    AddAll(circle, {{-3, 0}, {0, 0}, {0, 5}});  // centre (-1.5, 2.5)
    ASSERT_TRUE(circle.IsValid());
    // Centre coordinates are stored as integers cut toward zero: -1.5 becomes -1, not the floor
    // -2, and 2.5 becomes 2.
    EXPECT_EQ(circle.GetCenter().x, -1);
    EXPECT_EQ(circle.GetCenter().y, 2);
}

TEST(Circle, CollinearPointsGiveNoCircle) {
    CCircleObject circle;
    AddAll(circle, {{0, 0}, {1, 1}, {2, 2}});
    EXPECT_FALSE(circle.IsValid());

    // On an object that measured before, the new points are not a circle,
    // so it is no longer valid; the old figures are left as they were.
    CCircleObject reused;
    AddAll(reused, {{0, 0}, {2, 0}, {0, 2}});
    reused.DelPointData();
    reused.AddPointData({4, 0});  // (0,0), (2,0), (4,0) on one line
    EXPECT_FALSE(reused.IsValid());
    EXPECT_DOUBLE_EQ(reused.GetRadius(), std::sqrt(2.0));
    EXPECT_EQ(reused.GetCenter().x, 1);
}

TEST(Circle, LargeCoordinatesStayFinite) {
    CCircleObject circle;
    // Products of these coordinates reach 3.6e9, beyond a 32-bit int, so a radius of 60000 and a
    // centre x of 0 check the calculation at that magnitude.
    AddAll(circle, {{-60000, 0}, {60000, 0}, {0, 60000}});
    ASSERT_TRUE(circle.IsValid());
    EXPECT_NEAR(circle.GetRadius(), 60000.0, 1e-6);
    EXPECT_EQ(circle.GetCenter().x, 0);
}

TEST(Angle, SmallerAngleBetweenTheArms) {
    struct Case {
        POINT p0, vertex, p2;
        double expected;
    };
    // Each case is point, vertex, point. The expected value is the smaller angle between the arms
    // in radians, never above π: opposite arms give π, arms in one direction give 0, and (10,10)
    // against (10,0) gives π/4.
    for (const Case& c : {
             Case{{10, 0}, {0, 0}, {0, 10}, LIBRARY_PI / 2},
             Case{{0, 10}, {0, 0}, {10, 0}, LIBRARY_PI / 2},
             Case{{10, 0}, {0, 0}, {0, -10}, LIBRARY_PI / 2},   // arms at 0 and 270 degrees
             Case{{10, 0}, {0, 0}, {-10, 0}, LIBRARY_PI},
             Case{{10, 0}, {0, 0}, {20, 0}, 0.0},
             Case{{10, 10}, {0, 0}, {10, 0}, LIBRARY_PI / 4},
         }) {
        CAngleObject angle;
        AddAll(angle, {c.p0, c.vertex, c.p2});
        ASSERT_TRUE(angle.IsAngle());
        EXPECT_NEAR(angle.GetAngle(), c.expected, 1e-9)
            << c.p0.x << "," << c.p0.y << " " << c.p2.x << "," << c.p2.y;
    }
}

TEST(Angle, Degree) {
    // LIBRARY_PI converts to exactly 180 and 0 to exactly 0, while π/2 is allowed the usual
    // rounding.
    EXPECT_EQ(CAngleObject::Degree(LIBRARY_PI), 180.0);
    EXPECT_DOUBLE_EQ(CAngleObject::Degree(LIBRARY_PI / 2), 90.0);
    EXPECT_EQ(CAngleObject::Degree(0), 0.0);
}

TEST(Geometry, CopiesOwnTheirPoints) {
    CLineObject original;
    AddAll(original, {{0, 0}, {3, 4}});
    // Copy construction gives the copy its own point buffer. GetPointData returns an assignable
    // reference, so writing through the copy must leave the original's (3,4) alone.
    CLineObject copy(original);
    EXPECT_NE(copy.m_points, original.m_points);
    copy.GetPointData(1).x = 100;
    EXPECT_EQ(original.GetPointData(1).x, 3);

    CLineObject assigned;
    // Assignment also gets a separate buffer and carries over the computed length 5 and the step
    // count 2.
    assigned = original;
    EXPECT_NE(assigned.m_points, original.m_points);
    EXPECT_DOUBLE_EQ(assigned.GetLength(), 5.0);
    EXPECT_EQ(assigned.GetCurStep(), 2);
}

}  // namespace
