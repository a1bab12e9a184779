// Base of the measurement geometry objects: collects clicked points and has
// the derived kind compute its result once enough points are there. The
// application reads the fields directly, so their order is fixed.
#pragma once

#include <cstdint>

#include <kelvara/Export.h>

struct POINT {
    int32_t x;
    int32_t y;
};

class KELVARA_API CAbstractObject {
public:
    // -1 when the object already holds its maximum; otherwise the new count.
    int AddPointData(const POINT& point);
    // An index at or beyond the count gives the last point.
    POINT& GetPointData(int index);
    // Removes the last point; the result and the valid flag stay as they were.
    int DelPointData();
    void ResetPointData();
    int GetPointNumber();
    int GetCurStep();
    bool IsValid();

    int m_maxPoints;
    int m_curPoints;
    POINT* m_points;  // m_maxPoints entries, owned
    bool m_valid;

protected:
    explicit CAbstractObject(int maxPoints);
    CAbstractObject(const CAbstractObject& other);
    CAbstractObject& operator=(const CAbstractObject& other);
    // Not virtual: the table keeps its single slot, and deleting through a
    // base pointer does not compile.
    ~CAbstractObject();

    virtual void ProcessData() = 0;
};
