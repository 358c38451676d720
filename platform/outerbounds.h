#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QTimer>
#include <functional>

class QWidget;

namespace platform {

/** The client rectangle of a window whose outer rectangle, `frame` around it, is `outer` centred on
 * `area`. */
QRect clientBoundsCentred(const QRect &area, const QSize &outer, const QMargins &frame);

/**
 * Gives a top-level window an outer size, its frame included, centred on its screen, as Windows
 * sizes and places windows; Qt sizes only the client area.
 *
 * The window manager's frame is known only after it has decorated the window. Until then the
 * frame counts as none (as on the offscreen platform and a screen without a window manager), and
 * when it becomes known, or changes, while the window is in its normal state, the bounds are set
 * again. So a window shown maximised gets its outer size when it is first restored. Once the user
 * has moved or resized the window, its bounds are the user's until apply() is called again.
 */
class OuterBounds : public QObject
{
public:
    enum class Centre { Screen, WorkArea };
    /** The frame's margins around the window's client area; none while they are not known. */
    using FrameSource = std::function<QMargins(const QWidget *window)>;

    /** Keeps `window`'s bounds; the window owns this object. `frame` defaults to the window
     * system's. */
    OuterBounds(QWidget *window, QSize outer, Centre centre, FrameSource frame = {});

    /** Sets the bounds from the frame known now, or the last one seen while the window was shown.
     */
    void apply();

    /** The window system's frame of a shown window; none before it is decorated or when hidden. */
    static QMargins windowFrame(const QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMargins currentFrame();
    /** Sets the bounds again when the frame has changed and the bounds are still the ones set here.
     */
    void followFrame();
    /** Looks at the frame for a second: a window manager changes it without an event. */
    void watchFrame();

    QWidget *m_window;
    QSize m_outer;
    Centre m_centre;
    FrameSource m_frameSource;
    QMargins m_known;
    QMargins m_applied;
    QRect m_set;
    bool m_pending = false;
    QTimer m_watch;
    int m_checksLeft = 0;
};

} // namespace platform
