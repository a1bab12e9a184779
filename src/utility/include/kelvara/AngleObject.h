// Smaller angle between two arms (arm end, vertex, arm end), in radians.
#pragma once

#include <kelvara/AbstractObject.h>

class KELVARA_API CAngleObject final : public CAbstractObject {
public:
    CAngleObject();

    bool IsAngle();
    double GetAngle();
    static double Degree(double radians);

    double m_angle;

protected:
    void ProcessData() override;
};
