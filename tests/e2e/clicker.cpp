// Presses and releases the mouse's left button where the pointer stands, on cue, and tells when
// each release was sent: the moment a click happens, as a button acts on release.
//
// xdotool starts a process and opens the display for each action, a few milliseconds that come
// before the click itself; this helper keeps its connection open, so a timed click is one request.
//
// Reads lines from standard input: "down" presses the button, "up" releases it and prints the
// wall-clock time in microseconds, read just before the release went to the X server.
// Ends at the end of input.
//
// Usage: e2e_clicker   (the display comes from DISPLAY)

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <memory>
#include <string>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

constexpr xcb_button_t LeftButton = 1;

long long nowMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

/** Sends a button event and waits until the server has taken it; false on an error. */
bool fakeButton(xcb_connection_t *connection, uint8_t type)
{
    const xcb_void_cookie_t sent = xcb_test_fake_input_checked(connection, type, LeftButton,
                                                               XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
        xcb_request_check(connection, sent), &std::free);
    return !error;
}

} // namespace

int main(int, char **argv)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        xcb_disconnect(connection);
        return 1;
    }
    int status = 0;
    for (std::string line; std::getline(std::cin, line);) {
        if (line == "down") {
            if (!fakeButton(connection, XCB_BUTTON_PRESS))
                status = 1;
        } else if (line == "up") {
            const long long sentAt = nowMicroseconds();
            if (!fakeButton(connection, XCB_BUTTON_RELEASE))
                status = 1;
            std::cout << sentAt << std::endl;
        } else {
            std::fprintf(stderr, "%s: unknown line: %s\n", argv[0], line.c_str());
            status = 2;
        }
    }
    xcb_disconnect(connection);
    return status;
}
