/*
 * Keeps the reboot handler in a mutex-guarded std::function. RequestReboot notifies the test
 * hooks, copies the handler under the lock, and calls the copy after releasing it, so a handler
 * may call SetRebootHandler without deadlock.
 */
#include "platform/os/Reboot.h"

#include <mutex>
#include <utility>

#include "platform/TestHooks.h"
#include "platform/os/ProgramStart.h"

namespace plat::os {

namespace {

std::mutex g_lock;
RebootHandler g_handler;

}  // namespace

bool RequestReboot() {
    if (TestHooks* hooks = GetTestHooks()) hooks->RebootRequested();
    RebootHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        handler = g_handler;
    }
    return handler ? handler() : false;
}

void SetRebootHandler(RebootHandler handler) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_handler = std::move(handler);
}

bool RebootThroughSystemd() { return RunProgramAndWait({"systemctl", "reboot"}) == 0; }

}  // namespace plat::os
