// The process-wide view options the view panel sets and the frame handling,
// the preview drawing and the picture post-processing read, and the stamp
// flags the capture panel sets. All are used on the user-interface thread.
// The cross-line mode lives in the state block (StateBlock::crossLine),
// since it is kept between runs.
#pragma once

// Flip flags.
constexpr int FLIP_MIRROR = 1;       // left-right
constexpr int FLIP_UPSIDE_DOWN = 2;  // top-bottom

// Cross-line modes.
constexpr int CROSS_LINE_NONE = 0;
constexpr int CROSS_LINE_BLACK = 1;
constexpr int CROSS_LINE_WHITE = 2;

// Stamp flags: what is written into saved pictures.
constexpr int STAMP_DATE = 1;
constexpr int STAMP_TIME = 2;

struct ViewOptions {
    int flip = 0;
    bool red = true;
    bool green = true;
    bool blue = true;
    bool focusOn = false;
};

inline ViewOptions& GetViewOptions() {
    static ViewOptions options;
    return options;
}

inline int& StampFlags() {
    static int flags = 0;
    return flags;
}

// The frame rate drawn over the preview (the "fps" switch).
inline bool& FpsOverlayFlag() {
    static bool on = false;
    return on;
}
