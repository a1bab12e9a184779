// Circle through three points on its rim, in pixels.
#pragma once

#include <kelvara/AbstractObject.h>

class KELVARA_API CCircleObject final : public CAbstractObject {
public:
    CCircleObject();

    bool IsCirlce();
    double GetRadius();
    double GetCircumference();
    double GetArea();
    POINT& GetCenter();

    double m_radius;
    double m_circumference;
    double m_area;
    POINT m_center;

protected:
    void ProcessData() override;
};
