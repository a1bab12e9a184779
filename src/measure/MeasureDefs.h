// The measurement tools' numbers shared by the tool window, its callers and
// the overlays, without the geometry objects behind them.
#pragma once

// Tools.
constexpr int TOOL_NONE = 0;
constexpr int TOOL_SCALE = 2;
constexpr int TOOL_LINE = 3;
constexpr int TOOL_CIRCLE = 4;
constexpr int TOOL_ANGLE = 5;

// Where an overlay is drawn: the 640 x 480 preview, or a 2048 x 1536 stored
// picture the preview's coordinates are mapped onto.
constexpr int TARGET_PREVIEW = 0;
constexpr int TARGET_STORED = 1;

constexpr int MEASURE_PREVIEW_WIDTH = 640;
constexpr int MEASURE_PREVIEW_HEIGHT = 480;

// The scale bar's reference length in preview pixels.
constexpr int SCALE_BAR_PIXELS = 75;
constexpr int UNIT_NAME_SIZE = 4;
