#pragma once

#include "audience/audiencesettings.h"

#include <QObject>
#include <QPointer>
#include <memory>

class AudienceView;
class QScreen;
class QWidget;
namespace platform {
class ProfileStore;
class RichTextEdit;
} // namespace platform

/**
 * The audience screen: a second window that shows the text pane's words large on a screen the
 * user chooses and follows the pane's caret, so that a room can sing along.
 *
 * Full screen, without frame or pointer, on the chosen screen when that is not the main window's;
 * an ordinary window the user can place otherwise (one screen only, or the chosen screen
 * unplugged, or the main window moved onto it), moving back to full screen when the chosen screen
 * comes back. It never takes the
 * keyboard focus and closes with the main window. Off until the user turns it on; its settings
 * are read once here and written whenever they change.
 */
class AudienceScreen : public QObject
{
    Q_OBJECT

public:
    enum class Mode { Off, FullScreen, Window };

    /** `pane` and `mainWindow` must outlive this object; it is meant to be a child of the main
     * window. */
    AudienceScreen(platform::RichTextEdit &pane, platform::ProfileStore &profiles,
                   QWidget &mainWindow);
    ~AudienceScreen() override;

    const AudienceSettings &settings() const { return m_settings; }

    /** Takes new settings: the window follows at once, then all four keys are stored. */
    void apply(const AudienceSettings &settings);

    /** Turns the audience screen on or off and stores that. */
    void toggle();

    Mode mode() const { return m_mode; }
    /** The window, once it has been on; nullptr before. */
    AudienceView *view() const { return m_view.get(); }
    /** The screen it shows on, or would show on when turned on. */
    QScreen *targetScreen() const;

signals:
    void settingsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void showWords();
    void paneReloaded();

    platform::RichTextEdit &m_pane;
    platform::ProfileStore &m_profiles;
    QPointer<QWidget> m_mainWindow;
    AudienceSettings m_settings;
    std::unique_ptr<AudienceView> m_view;
    Mode m_mode = Mode::Off;
    /** The pane still shows the text it starts with, which is no song's words. */
    bool m_startText = true;
};
