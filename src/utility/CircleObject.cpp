/*
 * Fits a circle through the three stored points and keeps its center, radius, circumference and
 * area for the getters. The getters return what the last successful ProcessData stored, IsCirlce
 * reports that run's outcome, and a call with fewer than three points changes nothing.
 */
#include <kelvara/CircleObject.h>
#include <kelvara/KelvaraLib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Geometry.h"

namespace {

// Clamps into the int32 range, then truncates toward zero: 2.7 gives 2 and -2.7 gives -2.
int32_t TruncateToInt(double v) {
    return int32_t(std::clamp(v, double(INT32_MIN), double(INT32_MAX)));
}

}  // namespace

CCircleObject::CCircleObject()
    : CAbstractObject(3), m_radius(0), m_circumference(0), m_area(0), m_center{0, 0} {}

bool CCircleObject::IsCirlce() { return m_valid; }

double CCircleObject::GetRadius() { return m_radius; }

double CCircleObject::GetCircumference() { return m_circumference; }

double CCircleObject::GetArea() { return m_area; }

POINT& CCircleObject::GetCenter() { return m_center; }

// The circle x^2 + y^2 + D x + E y + F = 0 through the three points, by Cramer's rule.
void CCircleObject::ProcessData() {
    if (m_curPoints < 3)
        return;
    double a[3][3];
    double b[3];
    for (int i = 0; i < 3; ++i) {
        int64_t x = m_points[i].x;
        int64_t y = m_points[i].y;
        a[i][0] = double(x);
        a[i][1] = double(y);
        a[i][2] = 1.0;
        // Each row reads x D + y E + F = -(x^2 + y^2), with the squares formed in 64 bits before
        // conversion.
        b[i] = -double(x * x + y * y);
    }
    double det = absM(a);
    if (det == 0.0) {
        // Points on one line or repeated: no circle, earlier results stay.
        m_valid = false;
        return;
    }
    double coef[3];
    for (int col = 0; col < 3; ++col) {
        double m[3][3];
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                m[i][j] = j == col ? b[i] : a[i][j];
        }
        coef[col] = absM(m) / det;
    }
    double d = coef[0], e = coef[1], f = coef[2];
    m_center.x = TruncateToInt(-d / 2);
    m_center.y = TruncateToInt(-e / 2);
    // For (0,0), (2,0) and (0,2): D = -2, E = -2, F = 0, so the center is (1,1) and the radius is
    // sqrt(8)/2.
    m_radius = std::sqrt(d * d + e * e - 4 * f) * 0.5;
    m_circumference = kelvara::PI * m_radius * 2;
    m_area = kelvara::PI * std::pow(m_radius, 2);
    m_valid = true;
}
