// A desktop's session manager, as far as a logout goes: it speaks the X session management
// protocol (XSMP, through libSM and libICE) with one program and logs it out when told to.
//
// It listens on a local socket only and prints the SESSION_MANAGER value for the program on its
// first line. Then it reads commands, one a line, from its standard input:
//   save   asks for a global save as at a logout (SaveYourself, shutdown) and waits for the answer
//   die    tells the program to end (Die)
// and reports on its standard output: "registered", "saved <success>", "closed". Each step of the
// protocol is traced on its standard error, with the milliseconds since its start, so that a test
// that waits in vain can tell which step never came. It ends when the program has closed the
// connection or its input ends.
//
// Usage: e2e_sessionmanager

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

SmsConn client = nullptr;
IceConn clientIce = nullptr;
bool registered = false;
bool closed = false;

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void trace(const char *step)
{
    static const auto start = std::chrono::steady_clock::now();
    const auto since = std::chrono::steady_clock::now() - start;
    std::fprintf(stderr, "%lld ms: %s\n",
                 static_cast<long long>(
                     std::chrono::duration_cast<std::chrono::milliseconds>(since).count()),
                 step);
    std::fflush(stderr);
}

Bool anyLocalHost(char *)
{
    return True;
}

Status registerClient(SmsConn connection, SmPointer, char *previousId)
{
    std::free(previousId);
    trace("register client");
    char *id = SmsGenerateClientID(connection);
    const Status status =
        SmsRegisterClientReply(connection, id ? id : const_cast<char *>("karvel-e2e"));
    std::free(id);
    // A new client is asked for its state at once, as the protocol says.
    SmsSaveYourself(connection, SmSaveLocal, False, SmInteractStyleNone, False);
    trace("asked for the first save");
    return status;
}

void interactRequest(SmsConn connection, SmPointer, int)
{
    SmsInteract(connection);
}
void interactDone(SmsConn, SmPointer, Bool) {}
void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void saveYourselfPhase2Request(SmsConn connection, SmPointer)
{
    SmsSaveYourselfPhase2(connection);
}

void saveYourselfDone(SmsConn connection, SmPointer, Bool success)
{
    trace("save done");
    SmsSaveComplete(connection);
    if (!registered) {
        registered = true;
        say("registered");
        return;
    }
    say(success ? "saved 1" : "saved 0");
}

void closeConnection(SmsConn connection, SmPointer, int count, char **reasons)
{
    SmFreeReasons(count, reasons);
    IceConn ice = SmsGetIceConnection(connection);
    SmsCleanUp(connection);
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    client = nullptr;
    clientIce = nullptr;
    closed = true;
}

void setProperties(SmsConn, SmPointer, int count, SmProp **properties)
{
    for (int i = 0; i < count; ++i)
        SmFreeProperty(properties[i]);
    std::free(properties);
}

void deleteProperties(SmsConn, SmPointer, int count, char **names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void getProperties(SmsConn connection, SmPointer)
{
    SmsReturnProperties(connection, 0, nullptr);
}

Status newClient(SmsConn connection, SmPointer, unsigned long *mask, SmsCallbacks *callbacks,
                 char **)
{
    trace("protocol set up");
    client = connection;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = saveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    return 1;
}

} // namespace

int main()
{
    char error[256] = "";
    if (!SmsInitialize("karvel-e2e", "1", newClient, nullptr, anyLocalHost, sizeof error, error)) {
        std::fprintf(stderr, "e2e_sessionmanager: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj *listeners = nullptr;
    // A name, not a number, as its port: the local sockets take it, network transports cannot.
    const std::string port = "karvel-e2e-" + std::to_string(::getpid());
    if (!IceListenForWellKnownConnections(const_cast<char *>(port.c_str()), &count, &listeners,
                                          sizeof error, error)) {
        std::fprintf(stderr, "e2e_sessionmanager: %s\n", error);
        return 1;
    }
    // The program is told of the local sockets only.
    std::vector<IceListenObj> local;
    std::string address;
    for (int i = 0; i < count; ++i) {
        IceSetHostBasedAuthProc(listeners[i], anyLocalHost);
        char *id = IceGetListenConnectionString(listeners[i]);
        if (id && (std::strncmp(id, "local/", 6) == 0 || std::strncmp(id, "unix/", 5) == 0)) {
            local.push_back(listeners[i]);
            address += (address.empty() ? "" : ",") + std::string(id);
        }
        std::free(id);
    }
    if (local.empty()) {
        std::fprintf(stderr, "e2e_sessionmanager: no local socket to listen on\n");
        return 1;
    }
    trace("listening");
    say(address.c_str());

    std::string pending;
    bool inputOpen = true;
    while (!closed && inputOpen) {
        std::vector<pollfd> fds;
        fds.push_back({STDIN_FILENO, POLLIN, 0});
        for (IceListenObj listener : local)
            fds.push_back({IceGetListenConnectionNumber(listener), POLLIN, 0});
        if (clientIce)
            fds.push_back({IceConnectionNumber(clientIce), POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0)
            continue;

        for (size_t i = 0; i < local.size(); ++i) {
            if (!(fds[1 + i].revents & POLLIN) || clientIce)
                continue;
            IceAcceptStatus status;
            IceConn connection = IceAcceptConnection(local[i], &status);
            if (!connection || status != IceAcceptSuccess) {
                trace("a connection could not be accepted");
                continue;
            }
            trace("connection accepted");
            while (IceConnectionStatus(connection) == IceConnectPending)
                IceProcessMessages(connection, nullptr, nullptr);
            if (IceConnectionStatus(connection) == IceConnectAccepted) {
                trace("connection set up");
                clientIce = connection;
            } else {
                trace("the connection's set-up failed");
                IceCloseConnection(connection);
            }
        }
        if (clientIce && fds.back().fd == IceConnectionNumber(clientIce) &&
            (fds.back().revents & (POLLIN | POLLHUP))) {
            if (IceProcessMessages(clientIce, nullptr, nullptr) != IceProcessMessagesSuccess &&
                !closed) {
                trace("the connection broke");
                closed = true;
                clientIce = nullptr;
                client = nullptr;
            }
        }
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char buffer[256];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) {
                inputOpen = false;
                continue;
            }
            pending.append(buffer, size_t(n));
            for (size_t end; (end = pending.find('\n')) != std::string::npos;
                 pending.erase(0, end + 1)) {
                const std::string command = pending.substr(0, end);
                if (!client)
                    continue;
                if (command == "save")
                    SmsSaveYourself(client, SmSaveGlobal, True, SmInteractStyleNone, False);
                else if (command == "die")
                    SmsDie(client);
                IceFlush(clientIce);
            }
        }
    }
    say("closed");
    IceFreeListenObjs(count, listeners);
    return 0;
}
