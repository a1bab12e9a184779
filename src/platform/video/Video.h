// plat::video: video capture for the live picture.
//
// The capture code builds its graph call for call as follows (all on the
// user-interface thread; `hr` results as named in VideoDefs.h):
//
//   graph   = FilterGraph::Create();                      // the filter graph
//   devices = DeviceEnumerator::CreateVideoInputEnumerator();
//   while (devices->Next(&moniker) && count < 10)         // at most 10
//       if (moniker->ReadFriendlyName(&name)) keep (name, moniker);  // unreadable: skipped
//   capture = first kept moniker with an accepted name ->BindToObject();  // null: no device
//   graph->AddFilter(capture, "Cap");
//   null = NullRenderer::Create();    graph->AddFilter(null, "Null");
//   grabber = SampleGrabber::Create();
//   grabber->SetMediaType(AM_MEDIA_TYPE(MEDIATYPE_Video, MEDIASUBTYPE_RGB24));
//   graph->AddFilter(grabber, "Grabber");
//   pin = capture->GetPin(PINDIR_OUTPUT, 0);
//   if (StreamConfig* config = pin->QueryStreamConfig())   // none: the device keeps its format
//       if (config->GetFormat(&type) == S_OK) { set bmiHeader 640 x 480; config->SetFormat(type); }
//   graph->Connect(pin, grabber->GetPin(PINDIR_INPUT, 0));      // claims the device: fails
//                                                               // while another program holds it
//   graph->Connect(grabber->GetPin(PINDIR_OUTPUT, 0), null->GetPin(PINDIR_INPUT, 0));
//   events = graph->QueryMediaEvent();
//   events->SetNotifyWindow(hwnd, UM_GRAPH_EVENT, 39);
//   grabber->SetBufferSamples(false); grabber->SetOneShot(false);
//   grabber->SetCallback(&frameCallback, 1);                    // BufferCB on the streaming thread
//   graph->Run();
//
// Events (on UM_GRAPH_EVENT): while (events->GetEvent(&code, &p1, &p2, 0) == S_OK)
// { ...; events->FreeEventParams(code, p1, p2); } with EC_ERRORABORT and
// EC_DEVICE_LOST (p1 == capture->Identity(), p2 == 0 when removed).
//
// Tear-down: graph->Stop() (returns when no callback can run any more);
// graph.reset() (disconnects: the device is given up); then capture,
// events, grabber, null reset in that order.
//
// The frame callback posts UM_FRAME_READY through a PostTarget
// (platform/window/PostTarget.h) made once for the main window: no
// window-tree lock and no allocation on the streaming thread.
//
// Device notifications: RegisterDeviceNotification (DeviceWatch.h) for
// KSCATEGORY_CAPTURE posts WM_DEVICECHANGE on arrival and removal.
// In-process devices derive from VideoDevice and are registered with
// RegisterVideoDevice; real cameras come from CameraMonitor.
#pragma once

#include "platform/video/CaptureFilter.h"
#include "platform/video/DeviceEnumerator.h"
#include "platform/video/DeviceMoniker.h"
#include "platform/video/DeviceWatch.h"
#include "platform/video/FilterGraph.h"
#include "platform/video/MediaEvent.h"
#include "platform/video/NullRenderer.h"
#include "platform/video/SampleGrabber.h"
#include "platform/video/StreamConfig.h"
#include "platform/video/VideoDefs.h"
#include "platform/video/VideoDevice.h"
