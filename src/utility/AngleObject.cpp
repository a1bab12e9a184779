/*
 * Measures the angle at the middle of three points. When the third point arrives, ProcessData
 * subtracts the two ray directions from p1, folds the result into 0..π radians and sets m_valid.
 * Degree converts radians to degrees.
 */
#include <kelvara/AngleObject.h>

#include <cmath>

#include "Geometry.h"

CAngleObject::CAngleObject() : CAbstractObject(3), m_angle(0) {}

bool CAngleObject::IsAngle() { return m_valid; }

double CAngleObject::GetAngle() { return m_angle; }

double CAngleObject::Degree(double radians) { return radians * 180 / kelvara::PI; }

void CAngleObject::ProcessData() {
    if (m_curPoints < 3)
        return;
    const POINT& p0 = m_points[0];
    const POINT& p1 = m_points[1];
    const POINT& p2 = m_points[2];
    const double twoPi = kelvara::PI + kelvara::PI;
    double a = std::atan2(double(p2.y) - p1.y, double(p2.x) - p1.x) -
               std::atan2(double(p0.y) - p1.y, double(p0.x) - p1.x);
    // Example: a = -π/2 becomes 3π/2, so x = 2π - 3π/2 = π/2.
    if (a < 0)
        a += twoPi;
    double x = twoPi - a;
    if (x > kelvara::PI)
        x = twoPi - x;
    m_angle = x;
    m_valid = true;
}
