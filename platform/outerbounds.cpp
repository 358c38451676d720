#include "platform/outerbounds.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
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
    m_window->setGeometry(clientBoundsCentred(area, m_outer, frame));
}

bool OuterBounds::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && m_pending) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            if (m_window->isVisible() &&
                !(m_window->windowState() &
                  (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
                const QMargins frame = currentFrame();
                if (!frame.isNull() && frame != m_applied)
                    apply();
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
