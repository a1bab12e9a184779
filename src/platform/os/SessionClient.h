// The program as a client of the desktop's session manager (XSMP over ICE,
// libSM), which asks running programs before the user logs out, shuts down
// or restarts. Its requests become the window messages Windows sends:
// - save-yourself for a shutdown, when the manager lets us ask the user:
//   WM_QUERYENDSESSION is sent to the window; an answer of 0 (refuse)
//   cancels the shutdown;
// - die: WM_ENDSESSION (wParam TRUE) is sent, then WM_CLOSE posted.
// Connecting ignores SIGPIPE where nothing handles it (a write to a
// manager that went away must fail, not end the program).
// The connection is opened and served by a thread of its own, which waits
// on the ICE connection and a stop signal, so the program never waits for
// the manager.
#pragma once

#include <memory>
#include <string>

#include "platform/Types.h"

namespace plat::os {

class SessionClient {
public:
    SessionClient();
    ~SessionClient();
    SessionClient(const SessionClient&) = delete;
    SessionClient& operator=(const SessionClient&) = delete;

    // Starts connecting to the manager SESSION_MANAGER names, for
    // `window`; `program` is the command that started us (the manager
    // shows it). False when no manager is named; IsConnected tells when
    // the manager has taken us.
    bool Connect(HWND window, const std::string& program);
    // Closes the connection and ends the thread; nothing when not connected.
    void Disconnect();
    bool IsConnected() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace plat::os
