// The null renderer: one input pin; whatever reaches it ends there.
#pragma once

#include <memory>

#include "platform/video/Filter.h"

namespace plat::video {

class NullRenderer : public Filter {
public:
    static std::shared_ptr<NullRenderer> Create() { return std::make_shared<NullRenderer>(); }
    NullRenderer() : Filter(1, 0) {}
};

}  // namespace plat::video
