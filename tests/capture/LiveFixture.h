// What the live-picture tests share: a window that hands UM_FRAME_READY and
// UM_GRAPH_EVENT to the objects under test and records SC_CLOSE, a recorder
// of the calls the frame handling and the connection make into the panels,
// and a frame maker.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "capture/AppMessages.h"
#include "capture/CaptureGraph.h"
#include "capture/FrameCallback.h"
#include "capture/FrameProcessor.h"
#include "capture/PreviewClient.h"
#include "files/StateFile.h"
#include "platform/window/Window.h"

// The frames' layout: 640 x 480, 24-bit, rows bottom-up.
inline plat::BITMAPINFO PreviewFrameHeader() {
    plat::BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(plat::BITMAPINFOHEADER);
    header.bmiHeader.biWidth = 640;
    header.bmiHeader.biHeight = 480;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 24;
    return header;
}

class RecordingClient : public IPreviewClient {
public:
    std::vector<int> exposurePositions;
    std::vector<float> focusValues;
    std::vector<std::string> calls;
    struct Probe {
        int x, y;
        plat::COLORREF colour;
    };
    std::vector<Probe> probes;
    int recorded = 0;
    int pendingShapes = 0;
    int measurements = 0;
    bool toolSelected = false;

    void ResetResolution() override { calls.push_back("ResetResolution"); }
    void PushAdjustSettings() override { calls.push_back("PushAdjustSettings"); }
    void ApplyExposurePosition(int position) override {
        // As the adjustment panel turns the position back into the value.
        exposurePositions.push_back(position);
        GetStateBlock().exposure = position < 120 ? 120 - position : 1;
    }
    void ShowFocusValue(float value) override { focusValues.push_back(value); }
    void RecordFrame(const uint8_t*) override { ++recorded; }
    void DrawMeasurements(plat::Dc&) override { ++measurements; }
    bool IsMeasureToolSelected() override { return toolSelected; }
    void ProbeColour(int x, int y, plat::Dc&, plat::COLORREF colour) override { probes.push_back({x, y, colour}); }
    void DrawPendingShape(plat::Dc&) override { ++pendingShapes; }
    void StopRecordingForLostStream() override { calls.push_back("StopRecording"); }
};

// Frames go to the processor (when given, else the slot is just freed),
// graph events to the graph.
class LiveWindow : public plat::Window {
public:
    CFrameCallback* callback = nullptr;
    CFrameProcessor* processor = nullptr;
    CCaptureGraph* graph = nullptr;
    IPreviewClient* client = nullptr;
    bool fullScreen = false;
    int frames = 0;
    int closes = 0;

protected:
    plat::LRESULT OnMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override {
        if (message == UM_FRAME_READY) {
            ++frames;
            if (processor)
                processor->ProcessFrame(GetSafeHwnd(), fullScreen);
            else if (callback)
                callback->FreeSlot();
            return 0;
        }
        if (message == UM_GRAPH_EVENT && graph && client) {
            graph->HandleGraphEvents(*client);
            return 0;
        }
        return plat::Window::OnMessage(message, wParam, lParam);
    }
    void OnSysCommand(plat::UINT command, plat::LPARAM lParam) override {
        if (command == plat::SC_CLOSE) {
            ++closes;
            return;
        }
        plat::Window::OnSysCommand(command, lParam);
    }
};
