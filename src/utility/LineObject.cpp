/*
 * Measures the straight distance between the two stored points once both are present; with fewer
 * points m_length and m_valid stay as they were.
 */
#include <kelvara/LineObject.h>

#include <cmath>

CLineObject::CLineObject() : CAbstractObject(2), m_length(0) {}

bool CLineObject::IsLine() { return m_valid; }

double CLineObject::GetLength() { return m_length; }

void CLineObject::ProcessData() {
    if (m_curPoints < 2)
        return;
    double dx = double(m_points[0].x) - m_points[1].x;
    double dy = double(m_points[0].y) - m_points[1].y;
    m_length = std::sqrt(dy * dy + dx * dx);
    m_valid = true;
}
