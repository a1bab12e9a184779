// Every picture of the skin: drawn on canvases and collected by name.
#pragma once

#include <map>
#include <string>

#include "Canvas.h"

struct SkinSet {
    // "Interface\\Name.png" -> picture, for the skin archive and the tool archive.
    std::map<std::string, Canvas> skin;
    std::map<std::string, Canvas> tool;
};

void DrawSkin(SkinSet& set);
// The application's icon, size x size, transparent around its rounded square.
Canvas AppIcon(int size);
