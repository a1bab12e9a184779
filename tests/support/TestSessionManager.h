// A session manager for the tests (the manager side of libSM): it listens
// on a private ICE address, named to clients through SESSION_MANAGER, and
// asks its client what a desktop asks at logout. It has no thread: the test
// steps it (Step) in turns with its own message loop, because the client
// sends its questions to a window of the test's thread.
#pragma once

#include <poll.h>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TestSessionManager {
public:
    TestSessionManager() = default;
    ~TestSessionManager() {
        if (m_client) SmsCleanUp(m_client);
        for (IceConn c : m_conns) Close(c);
        if (m_listen) IceFreeListenObjs(m_count, m_listen);
        ::unsetenv("SESSION_MANAGER");
    }
    TestSessionManager(const TestSessionManager&) = delete;
    TestSessionManager& operator=(const TestSessionManager&) = delete;

    // Listens and sets SESSION_MANAGER; false (with the reason) on failure.
    bool Start(std::string* error) {
        // Closing a connection the client already closed writes to it.
        ::signal(SIGPIPE, SIG_IGN);
        char text[256] = {};
        if (!SmsInitialize("zx-test", "1", NewClient, this, AnyHost, sizeof text, text)) {
            *error = std::string("SmsInitialize: ") + text;
            return false;
        }
        if (!IceListenForConnections(&m_count, &m_listen, sizeof text, text)) {
            *error = std::string("IceListenForConnections: ") + text;
            return false;
        }
        for (int i = 0; i < m_count; ++i) IceSetHostBasedAuthProc(m_listen[i], AnyHost);
        char* ids = IceComposeNetworkIdList(m_count, m_listen);
        ::setenv("SESSION_MANAGER", ids, 1);
        std::free(ids);
        return true;
    }

    // Accepts connections and handles what arrived, waiting at most `ms`.
    void Step(int ms) {
        std::vector<pollfd> fds;
        for (int i = 0; i < m_count; ++i) fds.push_back({IceGetListenConnectionNumber(m_listen[i]), POLLIN, 0});
        for (IceConn c : m_conns) fds.push_back({IceConnectionNumber(c), POLLIN, 0});
        if (::poll(fds.data(), fds.size(), ms) <= 0) return;
        const size_t polled = m_conns.size();
        for (int i = 0; i < m_count; ++i) {
            if (!fds[size_t(i)].revents) continue;
            IceAcceptStatus status;
            if (IceConn c = IceAcceptConnection(m_listen[i], &status)) m_conns.push_back(c);
        }
        std::vector<IceConn> keep;
        for (size_t k = 0; k < m_conns.size(); ++k) {
            IceConn c = m_conns[k];
            if (k < polled && fds[size_t(m_count) + k].revents &&
                IceProcessMessages(c, nullptr, nullptr) != IceProcessMessagesSuccess) {
                Close(c);
                continue;
            }
            keep.push_back(c);
        }
        m_conns = keep;
    }

    // Steps, running `pump` between steps, until `done` or `ms` pass.
    bool StepUntil(const std::function<bool()>& done, const std::function<void()>& pump, int ms = 5000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            pump();
            Step(5);
        }
        return true;
    }

    // A client has registered.
    bool HasClient() const { return m_client != nullptr; }
    bool ClientGone() const { return m_clientGone; }
    // Asks the client to save itself for a shutdown; its answer comes
    // through InteractionDone and SaveDone.
    void SaveYourselfForShutdown(int interactStyle = SmInteractStyleAny) {
        m_saveDone = false;
        m_cancelled.reset();
        SmsSaveYourself(m_client, SmSaveLocal, True, interactStyle, False);
    }
    void Die() { SmsDie(m_client); }

    bool SaveDone() const { return m_saveDone; }
    // Whether the client cancelled the shutdown; empty while it did not
    // interact.
    std::optional<bool> Cancelled() const { return m_cancelled; }

private:
    // At once: the client is not asked whether it agrees.
    static void Close(IceConn c) {
        IceSetShutdownNegotiation(c, False);
        IceCloseConnection(c);
    }

    static Bool AnyHost(char*) { return True; }

    static Status NewClient(SmsConn, SmPointer data, unsigned long* mask, SmsCallbacks* cb, char**) {
        auto* self = static_cast<TestSessionManager*>(data);
        *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
                SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
                SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
                SmsGetPropertiesProcMask;
        cb->register_client.callback = Register;
        cb->register_client.manager_data = self;
        cb->interact_request.callback = [](SmsConn c, SmPointer, int) { SmsInteract(c); };
        cb->interact_done.callback = [](SmsConn, SmPointer d, Bool cancel) {
            static_cast<TestSessionManager*>(d)->m_cancelled = cancel != False;
        };
        cb->interact_done.manager_data = self;
        cb->save_yourself_request.callback = [](SmsConn, SmPointer, int, Bool, int, Bool, Bool) {};
        cb->save_yourself_phase2_request.callback = [](SmsConn c, SmPointer) { SmsSaveYourselfPhase2(c); };
        cb->save_yourself_done.callback = [](SmsConn, SmPointer d, Bool) {
            static_cast<TestSessionManager*>(d)->m_saveDone = true;
        };
        cb->save_yourself_done.manager_data = self;
        cb->close_connection.callback = [](SmsConn c, SmPointer d, int count, char** reasons) {
            SmFreeReasons(count, reasons);
            SmsCleanUp(c);
            static_cast<TestSessionManager*>(d)->m_client = nullptr;
            static_cast<TestSessionManager*>(d)->m_clientGone = true;
        };
        cb->close_connection.manager_data = self;
        cb->set_properties.callback = [](SmsConn, SmPointer, int count, SmProp** props) {
            for (int i = 0; i < count; ++i) SmFreeProperty(props[i]);
            std::free(props);
        };
        cb->delete_properties.callback = [](SmsConn, SmPointer, int count, char** names) {
            for (int i = 0; i < count; ++i) std::free(names[i]);
            std::free(names);
        };
        cb->get_properties.callback = [](SmsConn c, SmPointer) { SmsReturnProperties(c, 0, nullptr); };
        return 1;
    }

    static Status Register(SmsConn conn, SmPointer data, char* previousId) {
        std::free(previousId);
        char* id = SmsGenerateClientID(conn);
        if (!id) {
            id = static_cast<char*>(std::malloc(16));
            std::snprintf(id, 16, "1zx-test-client");
        }
        SmsRegisterClientReply(conn, id);
        std::free(id);
        static_cast<TestSessionManager*>(data)->m_client = conn;
        return 1;
    }

    int m_count = 0;
    IceListenObj* m_listen = nullptr;
    std::vector<IceConn> m_conns;
    SmsConn m_client = nullptr;
    bool m_clientGone = false;
    bool m_saveDone = false;
    std::optional<bool> m_cancelled;
};
