// Length between two points, in pixels.
#pragma once

#include <kelvara/AbstractObject.h>

class KELVARA_API CLineObject final : public CAbstractObject {
public:
    CLineObject();

    bool IsLine();
    double GetLength();

    double m_length;

protected:
    void ProcessData() override;
};
