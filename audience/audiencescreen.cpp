#include "audience/audiencescreen.h"

#include "audience/audienceview.h"
#include "platform/richtext/richtextedit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTextDocument>

AudienceScreen::AudienceScreen(platform::RichTextEdit &pane, platform::ProfileStore &profiles,
                               QWidget &mainWindow)
    : QObject(&mainWindow), m_pane(pane), m_profiles(profiles), m_mainWindow(&mainWindow),
      m_settings(AudienceSettings::read(profiles))
{
    setObjectName(QStringLiteral("AudienceScreen"));
    mainWindow.installEventFilter(this);
    // Every change of the pane's words, a new song's or a keystroke's, ends its start-up text.
    connect(pane.document(), &QTextDocument::contentsChanged, this, &AudienceScreen::paneReloaded);
    connect(&pane, &QTextEdit::cursorPositionChanged, this, [this] {
        if (m_view)
            m_view->setCaretPosition(m_pane.textCursor().position());
    });
    connect(&pane, &QObject::destroyed, this, [this] { m_view.reset(); });
    // Queued: by then Qt has moved the windows off a screen that went away.
    connect(qApp, &QGuiApplication::screenRemoved, this, &AudienceScreen::place,
            Qt::QueuedConnection);
    connect(qApp, &QGuiApplication::screenAdded, this, &AudienceScreen::place,
            Qt::QueuedConnection);
    if (m_settings.on)
        place();
}

AudienceScreen::~AudienceScreen() = default;

void AudienceScreen::apply(const AudienceSettings &settings)
{
    const bool changed = settings != m_settings;
    const bool moved = settings.screen != m_settings.screen;
    m_settings = settings;
    if (moved && m_mode != Mode::Off)
        m_mode = Mode::Off; // placed afresh on the new screen
    place();
    m_settings.write(m_profiles);
    if (changed)
        emit settingsChanged();
}

void AudienceScreen::toggle()
{
    m_settings.on = !m_settings.on;
    place();
    m_settings.writeOn(m_profiles);
    emit settingsChanged();
}

QScreen *AudienceScreen::targetScreen() const
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QScreen *own = m_mainWindow ? m_mainWindow->screen() : QGuiApplication::primaryScreen();
    if (!m_settings.screen.isEmpty()) {
        for (QScreen *screen : screens)
            if (screen->name() == m_settings.screen)
                return screen;
        return own; // the chosen screen is not there (now)
    }
    for (QScreen *screen : screens)
        if (screen != own)
            return screen;
    return own;
}

void AudienceScreen::place()
{
    if (!m_settings.on || !m_mainWindow) {
        if (m_view)
            m_view->hide();
        m_mode = Mode::Off;
        return;
    }
    if (!m_view) {
        m_view = std::make_unique<AudienceView>(m_mainWindow);
        m_view->setDocument(m_pane.document());
    }
    showWords();

    QScreen *target = targetScreen();
    QScreen *own = m_mainWindow->screen();
    const Mode mode = target && target != own ? Mode::FullScreen : Mode::Window;
    if (mode == m_mode && m_view->isVisible() &&
        (mode == Mode::Window ||
         (m_view->screen() == target && m_view->geometry() == target->geometry())))
        return;
    const Mode before = m_mode;
    m_mode = mode;
    m_view->hide();
    if (mode == Mode::FullScreen) {
        m_view->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        m_view->setCursor(Qt::BlankCursor);
        m_view->setScreen(target);
        // A new resolution of the projector: the window takes the new size.
        connect(target, &QScreen::geometryChanged, this, &AudienceScreen::place,
                Qt::UniqueConnection);
        // Without a window manager full screen is only a wish: the geometry makes it so.
        m_view->setGeometry(target->geometry());
        // Not showFullScreen(), which asks for the activation this window must not take.
        m_view->setWindowState(Qt::WindowFullScreen);
        m_view->show();
    } else {
        m_view->setWindowFlags(Qt::Window | Qt::WindowDoesNotAcceptFocus);
        m_view->unsetCursor();
        QScreen *screen = target ? target : QGuiApplication::primaryScreen();
        if (screen)
            m_view->setScreen(screen);
        if (screen && before != Mode::Window) {
            // A 16:9 window half as wide as the screen, in its middle; where the user moves it,
            // it stays while it is a window.
            const QRect area = screen->availableGeometry();
            const QSize size(area.width() / 2, area.width() / 2 * 9 / 16);
            m_view->setGeometry(
                QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
        }
        m_view->setWindowState(Qt::WindowNoState);
        m_view->show();
    }
}

void AudienceScreen::showWords()
{
    const QPalette colours = m_pane.palette();
    m_view->setColours(m_settings.colours, colours.color(QPalette::Base),
                       colours.color(QPalette::Text));
    m_view->setFontPercent(m_settings.fontPercent);
    m_view->setBlank(m_startText);
    m_view->setCaretPosition(m_pane.textCursor().position());
}

void AudienceScreen::paneReloaded()
{
    if (!m_startText)
        return;
    m_startText = false;
    if (m_view)
        m_view->setBlank(false);
}

bool AudienceScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Closing the main window ends the program: this window goes with it, whatever the settings.
    if (watched == m_mainWindow && event->type() == QEvent::Close && m_view)
        m_view->close();
    // The main window moved to another screen: never stay full screen over it.
    if (watched == m_mainWindow && event->type() == QEvent::ScreenChangeInternal &&
        m_mode != Mode::Off)
        QMetaObject::invokeMethod(this, &AudienceScreen::place, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}
