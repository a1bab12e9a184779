/*
 * Keeps the one measurement state and the arithmetic around it: finding the current tool's
 * geometry object, turning a calibration into a display unit with a rounded scale bar, converting
 * preview pixels into that unit and mapping preview coordinates onto a stored picture. Until
 * ApplyUnit succeeds both unit fields stay 1, so ToUnits returns pixels unchanged.
 */
#include "measure/MeasureState.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int STORED_MAPPED_WIDTH = 2048 - 48;
constexpr int STORED_HEIGHT = 1536;
constexpr int MIRROR_SHIFT = 46;
constexpr int SMALLEST_UNIT = 5;
constexpr int MAX_BAR_LENGTH = 1 << 20;

}  // namespace

CMeasureState& GetMeasureState() {
    static CMeasureState state;
    return state;
}

const char* UnitTypeName(int type) {
    switch (type) {
    case 0: return "mm";
    case 2: return "nm";
    case 3: return "pm";
    case 4: return "fm";
    case 5: return "am";
    default: return "um";
    }
}

plat::POINT MapPoint(int target, plat::POINT pt, bool mirrored) {
    if (target != TARGET_STORED) return pt;
    // Example: preview (320, 240) becomes (1000, 768), or (1046, 768) when mirrored; x 1 gives 3,
    // as 3.125 is truncated.
    return plat::POINT{pt.x * STORED_MAPPED_WIDTH / MEASURE_PREVIEW_WIDTH + (mirrored ? MIRROR_SHIFT : 0),
                       pt.y * STORED_HEIGHT / MEASURE_PREVIEW_HEIGHT};
}

int MapLength(int target, int length) {
    return target == TARGET_STORED ? length * STORED_HEIGHT / MEASURE_PREVIEW_HEIGHT : length;
}

CAbstractObject* CMeasureState::ToolObject() {
    switch (tool) {
    case TOOL_SCALE: return &scaleLine;
    case TOOL_LINE: return &line;
    case TOOL_CIRCLE: return &circle;
    case TOOL_ANGLE: return &angle;
    default: return nullptr;
    }
}

bool CMeasureState::ResultValid() {
    CAbstractObject* object = ToolObject();
    return object && object->IsValid();
}

// Single precision throughout, as the unit store keeps its figures: with
// doubles 1 mm over 1000 pixels would end at a 69-pixel bar for 0.07 um.
bool CMeasureState::ApplyUnit(float pixels, float value, int type) {
    if (!(value > 0) || !(pixels > 0)) return false;
    float d = 0;
    float e = 0;
    for (;;) {
        // d is how many units a bar of SCALE_BAR_PIXELS would span; e becomes the pixel length of
        // a bar showing the rounded d.
        d = value * SCALE_BAR_PIXELS / pixels;
        if (d > 1) {
            // Above 1 the first decimal decides: 3.6 gives floor 36, digit 6, so 4; 3.4 gives 3.
            d = std::fmod(std::floor(d * 10), 10.0f) >= 5 ? std::ceil(d) : std::floor(d);
            e = d * pixels / value;
        } else if (d == 1) {
            e = SCALE_BAR_PIXELS;
        } else {
            if (d > 0.1f)
                d = float(std::floor(d * 10) * 0.1);
            else if (d > 0.01f)
                d = float(std::floor(d * 100) * 0.01);
            else if (d > 0.001f)
                d = float(std::floor(d * 1000) * 0.001);
            e = d * pixels / value;
        }
        // At 0.001 or less the value moves to the next smaller unit, 1000 times as many; type 5
        // stops the loop whatever d is.
        if (d > 0.001f || type >= SMALLEST_UNIT) break;
        value *= 1000;
        ++type;
    }
    scaleBarValue = d;
    // A unit read from a file may be absurd; the bar stays drawable.
    scaleBarLength = e >= 0 && e < MAX_BAR_LENGTH ? int(e) : (e >= MAX_BAR_LENGTH ? MAX_BAR_LENGTH : 0);
    std::memset(unitName, 0, sizeof unitName);
    std::strncpy(unitName, UnitTypeName(type), sizeof unitName - 1);
    unitType = type;
    unitPixels = pixels;
    // The stored value is the scaled one, so ToUnits works in the unit just chosen.
    unitValue = value;
    if (CAbstractObject* object = ToolObject()) object->ResetPointData();
    return true;
}

double CMeasureState::ToUnits(double pixels) const { return pixels / unitPixels * unitValue; }
