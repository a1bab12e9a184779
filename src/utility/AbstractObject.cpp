/*
 * Holds a fixed-capacity array of points entered one at a time. Each AddPointData appends a point
 * and calls ProcessData, and CAngleObject's ProcessData computes its result there and sets
 * m_valid. The object owns the array and copies it in full on copy and assignment. DelPointData
 * only lowers the count and leaves m_valid as it was; ResetPointData clears both.
 */
#include <kelvara/AbstractObject.h>

#include <algorithm>

CAbstractObject::CAbstractObject(int maxPoints)
    : m_maxPoints(maxPoints), m_curPoints(0), m_points(new POINT[maxPoints]()), m_valid(false) {}

CAbstractObject::CAbstractObject(const CAbstractObject& other)
    : m_maxPoints(other.m_maxPoints),
      m_curPoints(other.m_curPoints),
      m_points(new POINT[other.m_maxPoints]),
      m_valid(other.m_valid) {
    std::copy(other.m_points, other.m_points + m_maxPoints, m_points);
}

CAbstractObject& CAbstractObject::operator=(const CAbstractObject& other) {
    if (this != &other) {
        // The new array is filled before the old one is freed, so a failed allocation leaves this
        // object unchanged.
        POINT* points = new POINT[other.m_maxPoints];
        std::copy(other.m_points, other.m_points + other.m_maxPoints, points);
        delete[] m_points;
        m_points = points;
        m_maxPoints = other.m_maxPoints;
        m_curPoints = other.m_curPoints;
        m_valid = other.m_valid;
    }
    return *this;
}

CAbstractObject::~CAbstractObject() { delete[] m_points; }

int CAbstractObject::AddPointData(const POINT& point) {
    if (m_curPoints >= m_maxPoints)
        return -1;
    m_points[m_curPoints++] = point;
    ProcessData();
    return m_curPoints;
}

POINT& CAbstractObject::GetPointData(int index) {
    // Without points the (zeroed) first entry stands in for the last one.
    int last = std::max(m_curPoints - 1, 0);
    // Example: with 2 points, index 5 returns entry 1 and index -3 returns entry 0.
    return m_points[std::clamp(index, 0, last)];
}

int CAbstractObject::DelPointData() {
    if (m_curPoints > 0)
        --m_curPoints;
    return m_curPoints;
}

void CAbstractObject::ResetPointData() {
    m_curPoints = 0;
    m_valid = false;
}

// Returns the capacity, not the number entered.
int CAbstractObject::GetPointNumber() { return m_maxPoints; }

int CAbstractObject::GetCurStep() { return m_curPoints; }

bool CAbstractObject::IsValid() { return m_valid; }
