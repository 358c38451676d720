#include "platform/outerbounds.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace platform {

QRect clientBoundsCentred(const QRect &area, const QSize &outer, const QMargins &frame)
{
    const QPoint outerTopLeft(area.left() + (area.width() - outer.width()) / 2,
                              area.top() + (area.height() - outer.height()) / 2);
    const QSize client(qMax(1, outer.width() - frame.left() - frame.right()),
                       qMax(1, outer.height() - frame.top() - frame.bottom()));
    return QRect(outerTopLeft + QPoint(frame.left(), frame.top()), client);
}

OuterBounds::OuterBounds(QWidget *window, QSize outer, Centre centre, FrameSource frame)
    : QObject(window), m_window(window), m_outer(outer), m_centre(centre),
      m_frameSource(frame ? std::move(frame) : FrameSource(&OuterBounds::windowFrame))
{
    window->installEventFilter(this);
    m_watch.setInterval(50);
    connect(&m_watch, &QTimer::timeout, this, [this] {
        followFrame();
        if (--m_checksLeft <= 0)
            m_watch.stop();
    });
}

QMargins OuterBounds::windowFrame(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    if (!handle || !window->isVisible())
        return {};
    return handle->frameMargins();
}

QMargins OuterBounds::currentFrame()
{
    const QMargins frame = m_frameSource(m_window);
    if (!frame.isNull())
        m_known = frame;
    return frame;
}

void OuterBounds::apply()
{
    const QMargins now = currentFrame();
    const QMargins frame = now.isNull() ? m_known : now;
    const QScreen *screen =
        m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area =
        m_centre == Centre::Screen ? screen->geometry() : screen->availableGeometry();
    m_applied = frame;
    m_pending = frame.isNull();
    m_set = clientBoundsCentred(area, m_outer, frame);
    m_window->setGeometry(m_set);
}

void OuterBounds::followFrame()
{
    const Qt::WindowStates special =
        Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;
    if (!m_window->isVisible() || (m_window->windowState() & special))
        return;
    // A window manager may tell a frame in steps (a restored window first keeps the frame it had
    // maximised), so the bounds follow it while they are still the ones set here; once the user
    // has moved or resized the window they are the user's.
    const QMargins frame = currentFrame();
    if (!frame.isNull() && frame != m_applied && (m_pending || m_window->geometry() == m_set))
        apply();
}

void OuterBounds::watchFrame()
{
    m_checksLeft = 20;
    m_watch.start();
}

bool OuterBounds::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::WindowStateChange:
            followFrame();
            // The window manager changes a frame without moving the window: no event tells it.
            watchFrame();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            followFrame();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
