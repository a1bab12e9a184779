/*
 * Connects the program to an X session manager through libSM on a thread of its own and turns the
 * manager's save-yourself and die requests into messages to one window. Connect starts the thread,
 * which opens the connection in Impl::Open and then loops in Impl::Serve; the libSM callbacks run
 * on that thread from inside IceProcessMessages. Disconnect wakes the loop through an eventfd,
 * joins the thread and only then closes the connection. Impl holds what both sides share: the
 * window, the connection, the eventfd and an atomic flag that IsConnected reads.
 */
#include "platform/os/SessionClient.h"

#include <poll.h>
#include <pwd.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <atomic>
#include <csignal>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/window/MessageLoop.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"

namespace plat::os {

namespace {

// libICE and libSM end the process on a broken connection or a protocol
// error unless told otherwise, and a write to a manager that went away
// raises SIGPIPE; a menu must outlive its session manager.
void IgnoreIceIoError(IceConn) {}
void IgnoreIceError(IceConn, Bool, int, unsigned long, int, int, IcePointer) {}
void IgnoreSmcError(SmcConn, Bool, int, unsigned long, int, int, SmPointer) {}

// The handlers are set once per process; SIGPIPE is ignored only while its disposition is still
// the default, so a handler set elsewhere is kept.
void InstallQuietErrorHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        IceSetIOErrorHandler(IgnoreIceIoError);
        IceSetErrorHandler(IgnoreIceError);
        SmcSetErrorHandler(IgnoreSmcError);
        struct sigaction old {};
        if (::sigaction(SIGPIPE, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) ::signal(SIGPIPE, SIG_IGN);
    });
}

// One property of the client: a name and its values, as SmcSetProperties takes them.
struct Property {
    std::string name;
    std::string type;
    std::vector<std::string> values;
};

// The SmProp and SmPropValue records only point into the strings of `props` and into these local
// vectors, whose outer sizes are fixed before the loop, so every pointer stays valid until
// SmcSetProperties returns.
void SetProperties(SmcConn conn, const std::vector<Property>& props) {
    std::vector<SmProp> smProps(props.size());
    std::vector<std::vector<SmPropValue>> values(props.size());
    std::vector<SmProp*> pointers;
    for (size_t i = 0; i < props.size(); ++i) {
        for (const std::string& v : props[i].values)
            values[i].push_back(SmPropValue{int(v.size()), const_cast<char*>(v.data())});
        smProps[i].name = const_cast<char*>(props[i].name.c_str());
        smProps[i].type = const_cast<char*>(props[i].type.c_str());
        smProps[i].num_vals = int(values[i].size());
        smProps[i].vals = values[i].data();
        pointers.push_back(&smProps[i]);
    }
    SmcSetProperties(conn, int(pointers.size()), pointers.data());
}

std::string UserName() {
    struct passwd* pw = ::getpwuid(::getuid());
    // An account without a passwd entry is reported by its numeric uid.
    return pw && pw->pw_name ? pw->pw_name : std::to_string(::getuid());
}

}  // namespace

struct SessionClient::Impl {
    HWND window = 0;
    SmcConn conn = nullptr;
    int stopFd = -1;
    std::thread thread;
    std::atomic<bool> connected{false};

    ~Impl() {
        if (stopFd >= 0) ::close(stopFd);
    }

    // When SmcInteractRequest fails, the save is reported done at once; when it succeeds, the done
    // report waits for OnInteract.
    static void OnSaveYourself(SmcConn conn, SmPointer data, int, Bool shutdown, int interactStyle, Bool) {
        auto* self = static_cast<Impl*>(data);
        // Only a shutdown concerns the menu, and only a manager that lets
        // us ask the user lets us refuse it.
        if (shutdown && interactStyle != SmInteractStyleNone &&
            SmcInteractRequest(conn, SmDialogNormal, OnInteract, self)) {
            return;
        }
        SmcSaveYourselfDone(conn, True);
    }

    static void OnInteract(SmcConn conn, SmPointer data) {
        auto* self = static_cast<Impl*>(data);
        bool refused = false;
        if (IsWindow(self->window)) {
            LRESULT allow = SendMessage(self->window, WM_QUERYENDSESSION, 0, 0);
            // A window that went away while asked refuses nothing.
            refused = allow == 0 && IsWindow(self->window);
        }
        // True as the cancel flag cancels the shutdown; the interaction is ended before the save
        // is reported done.
        SmcInteractDone(conn, refused ? True : False);
        SmcSaveYourselfDone(conn, True);
    }

    // Clearing the flag makes Serve leave its loop once IceProcessMessages returns from this
    // callback.
    static void OnDie(SmcConn, SmPointer data) {
        auto* self = static_cast<Impl*>(data);
        SendMessage(self->window, WM_ENDSESSION, 1, 0);
        PostMessage(self->window, WM_CLOSE, 0, 0);
        self->connected = false;
    }

    // Save-complete and shutdown-cancelled need no action but are given a callback because their
    // masks are requested.
    static void OnNothing(SmcConn, SmPointer) {}

    bool Open(const std::string& program) {
        SmcCallbacks callbacks{};
        callbacks.save_yourself.callback = OnSaveYourself;
        callbacks.save_yourself.client_data = this;
        callbacks.die.callback = OnDie;
        callbacks.die.client_data = this;
        callbacks.save_complete.callback = OnNothing;
        callbacks.shutdown_cancelled.callback = OnNothing;
        // The client id the manager assigns is not kept and is freed at once; the error text is
        // not used.
        char* clientId = nullptr;
        char error[256] = {};
        // With a null network id list, libSM takes the manager's address from SESSION_MANAGER,
        // which Connect has already checked.
        conn = SmcOpenConnection(nullptr, this, SmProtoMajor, SmProtoMinor,
                                 SmcSaveYourselfProcMask | SmcDieProcMask | SmcSaveCompleteProcMask |
                                     SmcShutdownCancelledProcMask,
                                 &callbacks, nullptr, &clientId, sizeof error, error);
        if (!conn) return false;
        std::free(clientId);
        // What every manager asks of a client; a disc menu is never restarted.
        const char never = SmRestartNever;
        SetProperties(conn, {{SmProgram, SmARRAY8, {program}},
                             {SmUserID, SmARRAY8, {UserName()}},
                             {SmProcessID, SmARRAY8, {std::to_string(::getpid())}},
                             {SmRestartCommand, SmLISTofARRAY8, {program}},
                             {SmCloneCommand, SmLISTofARRAY8, {program}},
                             {SmRestartStyleHint, SmCARD8, {std::string(1, never)}}});
        // The flag is set only after the properties are sent, so IsConnected turns true once the
        // manager holds the client's description.
        connected = true;
        return true;
    }

    void Serve() {
        IceConn ice = SmcGetIceConnection(conn);
        // One poll with no timeout waits on both the ICE socket and the stop eventfd.
        pollfd fds[2] = {{IceConnectionNumber(ice), POLLIN, 0}, {stopFd, POLLIN, 0}};
        while (connected) {
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            // The stop signal is checked before ICE input, so Disconnect ends the loop even while
            // messages are waiting.
            if (fds[1].revents) break;
            if (fds[0].revents && IceProcessMessages(ice, nullptr, nullptr) != IceProcessMessagesSuccess) break;
        }
        // Every exit from the loop, including a broken connection, clears the flag.
        connected = false;
    }
};

SessionClient::SessionClient() : m_impl(std::make_unique<Impl>()) {}

SessionClient::~SessionClient() { Disconnect(); }

bool SessionClient::Connect(HWND window, const std::string& program) {
    // A second Connect first ends the earlier thread and connection.
    Disconnect();
    const char* manager = std::getenv("SESSION_MANAGER");
    if (!manager || !*manager) return false;
    InstallQuietErrorHandlers();
    Impl& d = *m_impl;
    d.window = window;
    // The eventfd exists before the thread starts, so Disconnect always has something to signal.
    d.stopFd = ::eventfd(0, EFD_CLOEXEC);
    if (d.stopFd < 0) return false;
    // The manager is asked on the thread: the menu never waits for it.
    try {
        // `d` is captured by reference because Disconnect, which the destructor calls, joins the
        // thread before Impl goes away; `program` is copied because the caller's string need not
        // live that long.
        d.thread = std::thread([&d, program] {
            if (d.Open(program)) d.Serve();
        });
    } catch (const std::system_error&) {
        ::close(d.stopFd);
        d.stopFd = -1;
        // No thread was started, so closing the eventfd is all there is to undo.
        return false;
    }
    return true;
}

void SessionClient::Disconnect() {
    Impl& d = *m_impl;
    if (d.thread.joinable()) {
        uint64_t one = 1;
        // Adding 1 to the eventfd counter makes it readable, which wakes the poll in Serve.
        if (::write(d.stopFd, &one, sizeof one) < 0) {
            // The thread ends at the connection's next event instead.
        }
        d.thread.join();
    }
    // The connection is closed only after the join, so no callback can run during or after the
    // close; when Open failed, conn is still null.
    if (d.conn) SmcCloseConnection(d.conn, 0, nullptr);
    d.conn = nullptr;
    d.connected = false;
    if (d.stopFd >= 0) ::close(d.stopFd);
    d.stopFd = -1;
}

bool SessionClient::IsConnected() const { return m_impl->connected; }

}  // namespace plat::os
