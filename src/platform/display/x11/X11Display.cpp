#include "platform/display/DisplaySelect.h"
namespace plat {
std::unique_ptr<Display> CreateX11Display(const char*) { return nullptr; }
}
