// What the live picture asks of the rest of the main window: the panels'
// part of the camera connection, the adjustment panel's exposure control,
// the view panel's focus display, a running recording, and the measurement
// tool window's preview drawing and colour probe. The main window answers
// with its panels; tests answer with recorders.
#pragma once

#include <cstdint>

#include "platform/gfx/GfxDefs.h"

namespace plat {
class Dc;
}

class IPreviewClient {
public:
    virtual ~IPreviewClient() = default;

    // --- camera connection, once the graph runs ---
    // The view panel's resolution index 5, stored and sent (the camera
    // cannot take the largest size).
    virtual void ResetResolution() = 0;
    // The adjustment panel's stored white balance, brightness and contrast,
    // automatic exposure, and a zoom of 1.0.
    virtual void PushAdjustSettings() = 0;

    // --- frame handling, on the window's thread ---
    // The automatic exposure moved the exposure: control 125 at this slider
    // position, sent to the camera.
    virtual void ApplyExposurePosition(int sliderPosition) = 0;
    // Every fifth frame while focus measurement is on.
    virtual void ShowFocusValue(float value) = 0;
    // The display buffer (640 x 480 x 3) of every frame drawn.
    virtual void RecordFrame(const uint8_t* display) = 0;
    // The measurement tool window's finished measurements over the preview.
    virtual void DrawMeasurements(plat::Dc& dc) = 0;
    virtual bool IsMeasureToolSelected() = 0;
    // The colour under the cursor at preview point (x, y).
    virtual void ProbeColour(int x, int y, plat::Dc& dc, plat::COLORREF colour) = 0;
    // The shape whose points are being clicked.
    virtual void DrawPendingShape(plat::Dc& dc) = 0;

    // --- graph events ---
    // The stream is lost: stop a running recording and reset its display.
    virtual void StopRecordingForLostStream() = 0;
};
