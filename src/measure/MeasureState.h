// The process-wide measurement state: the current tool, the four geometry
// objects of libkelvara, the display unit with its scale bar, the
// measurement colour and the switches for stamping the scale and the result
// into stored pictures. One instance, used on the user-interface thread by
// the tool window, the preview overlays and the stored-picture overlays.
#pragma once

#include <kelvara/AngleObject.h>
#include <kelvara/CircleObject.h>
#include <kelvara/LineObject.h>

#include "measure/MeasureDefs.h"
#include "platform/Types.h"

class CMeasureState {
public:
    int tool = TOOL_NONE;
    CLineObject scaleLine;
    CLineObject line;
    CCircleObject circle;
    CAngleObject angle;

    // Display unit: `unitPixels` preview pixels are `unitValue` units.
    float unitPixels = 1.0f;
    float unitValue = 1.0f;
    char unitName[UNIT_NAME_SIZE] = "nm";
    int unitType = 2;

    float scaleBarValue = 1.0f;
    int scaleBarLength = SCALE_BAR_PIXELS;

    // Measurement mode: the tool window is meant to be shown.
    bool measureMode = false;
    plat::COLORREF color = plat::RGB(0, 255, 0);
    bool scaleOverlay = false;
    bool resultOverlay = false;

    // The current tool's geometry object; null for no tool.
    CAbstractObject* ToolObject();
    // Whether the current tool's object holds a computed result.
    bool ResultValid();

    // Makes `pixels` for `value` units of `type` (UNIT_TYPE) the display
    // unit and rounds the scale bar to a plain number of units near 75
    // pixels, going to smaller units while it would show less than 0.001.
    // False (nothing changed) when pixels or value is not above 0. Clears
    // the current tool's points.
    bool ApplyUnit(float pixels, float value, int type);

    // Pixels measured on the preview in display units.
    double ToUnits(double pixels) const;
};

CMeasureState& GetMeasureState();

// The unit's short name: "mm", "um", "nm", "pm", "fm", "am".
const char* UnitTypeName(int type);

// A preview point on the target: unchanged on the preview; on a stored
// picture x * 2000 / 640 (plus 46 when mirrored) and y * 1536 / 480,
// truncated.
plat::POINT MapPoint(int target, plat::POINT pt, bool mirrored);
// A preview length on the target (the vertical factor).
int MapLength(int target, int length);
