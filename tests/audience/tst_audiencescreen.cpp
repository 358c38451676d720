#include "audience/audiencepage.h"
#include "audience/audiencescreen.h"
#include "audience/audienceview.h"
#include "platform/richtext/richtextedit.h"
#include "platform/speedbutton/speedbutton.h"
#include "support/programfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <qpa/qplatformnativeinterface.h>

// The audience screen on Qt's offscreen platform with two screens side by side: "Main", where
// the main window opens, and "Hall", a projector to its right. Screens are plugged and unplugged
// through the platform's own configuration, as a cable would.

namespace {

const QRect mainArea(0, 0, 1280, 800);
const QRect hallArea(1280, 0, 1024, 576);

QJsonObject screenConfig(const QString &name, const QRect &area)
{
    return QJsonObject{{"name", name},
                       {"x", area.x()},
                       {"y", area.y()},
                       {"width", area.width()},
                       {"height", area.height()},
                       {"logicalDpi", 96},
                       {"logicalBaseDpi", 96},
                       {"dpr", 1.0}};
}

QJsonObject configuration(bool hall, const QRect &hallGeometry = hallArea)
{
    QJsonArray screens{screenConfig(QStringLiteral("Main"), mainArea)};
    if (hall)
        screens.append(screenConfig(QStringLiteral("Hall"), hallGeometry));
    return QJsonObject{{"screens", screens}};
}

/** Plugs the projector in or out: the offscreen platform's screens follow the configuration. */
void plugHall(bool plugged, const QRect &geometry = hallArea)
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    using SetConfiguration = void (*)(const QJsonObject &, QPlatformNativeInterface *);
    const auto set = reinterpret_cast<SetConfiguration>(
        native->nativeResourceForIntegration("setConfiguration"));
    QVERIFY(set);
    set(configuration(plugged, geometry), native);
}

QScreen *screenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

/** Verses of numbered lines, so a line on screen tells where in the song it stands. */
QByteArray verses(const char *tag, int lines)
{
    QByteArray words;
    for (int n = 1; n <= lines; ++n)
        words += QByteArray(tag) + " line " + QByteArray::number(n) + (n < lines ? "\\par " : "");
    return words;
}

struct Audience : ProgramFixture
{
    explicit Audience(const QByteArray &settings = {})
    {
        writeKit(
            "[Section1]\r\nText1=C:\\KARVEL\\TEXT\\one.rtf\r\nSong1=C:\\KARVEL\\SONGS\\one.wav\r\n"
            "Text2=C:\\KARVEL\\TEXT\\two.rtf\r\nSong2=C:\\KARVEL\\SONGS\\one.wav\r\n");
        writeWav(QStringLiteral("C:\\KARVEL\\SONGS\\one.wav"), 60000);
        writeRtf(QStringLiteral("C:\\KARVEL\\TEXT\\one.rtf"), verses("First", 60));
        writeRtf(QStringLiteral("C:\\KARVEL\\TEXT\\two.rtf"), verses("Second", 8));
        writeRtf(QStringLiteral("C:\\MUSIC\\own.rtf"), "My own words\\par in two lines");
        if (!settings.isEmpty())
            drive.write(QStringLiteral("C:\\WINDOWS\\pelcor.ini"), settings);
        start();
        QVERIFY(QTest::qWaitForWindowExposed(&base()));
    }
    AudienceScreen &audience() { return program->Audience; }
    AudienceView *view() { return audience().view(); }
    platform::RichTextEdit *pane() { return base().RichEdit(); }
    QByteArray settingsFile() { return drive.read(QStringLiteral("C:\\WINDOWS\\pelcor.ini")); }
    void turnOn()
    {
        if (!audience().settings().on)
            audience().toggle();
        QVERIFY(view());
        QTRY_VERIFY(view()->isVisible());
    }
};

} // namespace

class TestAudienceScreen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void offUntilTurnedOn();
    void opensOnTheChosenScreen_data();
    void opensOnTheChosenScreen();
    void toggleShowsHidesAndStores();
    void unreadableSettingsGiveTheDefaults_data();
    void unreadableSettingsGiveTheDefaults();
    void showsNoWordsBeforeASong();
    void showsTheWordsOfEachActivation();
    void showsAnRtfOpenedDirectly();
    void followsTheCaret();
    void fontSizeScalesTheWords();
    void coloursAreWhiteOnBlackOrTheWordsOwn();
    void unpluggedScreenMovesItToAWindowOnTheMainScreen();
    void followsTheScreensNewResolution();
    void neverCoversTheMainWindow();
    void mainWindowKeepsTheFocus();
    void closesWithTheMainWindow();
    void pageLoadsAndSaves();
};

void TestAudienceScreen::init()
{
    // Each test starts with both screens as they were, whatever the test before changed.
    const QScreen *hall = screenNamed(QStringLiteral("Hall"));
    if (!hall || hall->geometry() != hallArea)
        plugHall(true);
    QTRY_COMPARE(QGuiApplication::screens().size(), 2);
}

void TestAudienceScreen::offUntilTurnedOn()
{
    // Without an [Audience] section nothing is shown beyond the main window, and nothing is stored.
    {
        Audience f;
        QCOMPARE(f.audience().mode(), AudienceScreen::Mode::Off);
        QVERIFY(!f.view());
        for (QWidget *window : QApplication::topLevelWidgets())
            QVERIFY(window == &f.base() || !window->isVisible());
        f.program.reset();
        QVERIFY(!f.settingsFile().contains("Audience"));
    }
}

void TestAudienceScreen::opensOnTheChosenScreen_data()
{
    QTest::addColumn<QByteArray>("screen");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("fullScreen");
    QTest::newRow("none chosen: the other screen") << QByteArray() << "Hall" << true;
    QTest::newRow("the projector") << QByteArray("Hall") << "Hall" << true;
    QTest::newRow("the main window's screen: a window") << QByteArray("Main") << "Main" << false;
    QTest::newRow("not connected: a window on the main screen")
        << QByteArray("HDMI-9") << "Main" << false;
}

void TestAudienceScreen::opensOnTheChosenScreen()
{
    // Full screen without frame or pointer on the chosen screen; a plain window where it cannot be.
    QFETCH(QByteArray, screen);
    QFETCH(QString, expected);
    QFETCH(bool, fullScreen);
    Audience f("[Audience]\r\nOn=1\r\nScreen=" + screen + "\r\n");
    QVERIFY(f.view());
    QTRY_VERIFY(f.view()->isVisible());
    QCOMPARE(f.view()->screen()->name(), expected);
    QCOMPARE(f.audience().mode(),
             fullScreen ? AudienceScreen::Mode::FullScreen : AudienceScreen::Mode::Window);
    QVERIFY(f.view()->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    QVERIFY(f.view()->testAttribute(Qt::WA_ShowWithoutActivating));
    if (fullScreen) {
        QTRY_COMPARE(f.view()->geometry(), hallArea);
        QVERIFY(f.view()->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(f.view()->cursor().shape(), Qt::BlankCursor);
    } else {
        QVERIFY(!(f.view()->windowFlags() & Qt::FramelessWindowHint));
        QVERIFY(mainArea.contains(f.view()->geometry()));
        QVERIFY(f.view()->width() < mainArea.width());
    }
}

void TestAudienceScreen::toggleShowsHidesAndStores()
{
    // The on/off key shows and hides the screen and stores the choice for the next start.
    {
        Audience f;
        f.audience().toggle();
        QTRY_VERIFY(f.view() && f.view()->isVisible());
        QCOMPARE(f.view()->screen()->name(), QStringLiteral("Hall"));
        QVERIFY(f.settingsFile().contains("[Audience]\r\nOn=1\r\n"));
        f.audience().toggle();
        QVERIFY(!f.view()->isVisible());
        QCOMPARE(f.audience().mode(), AudienceScreen::Mode::Off);
        QVERIFY(f.settingsFile().contains("On=0"));
        f.audience().toggle();
        QVERIFY(f.settingsFile().contains("On=1"));
        // The described settings stay as they are.
        QVERIFY(f.settingsFile().contains("CheckBoxNoTxt=OFF"));
    }
    Audience again("[Audience]\r\nOn=1\r\n");
    QTRY_VERIFY(again.view() && again.view()->isVisible());
}

void TestAudienceScreen::unreadableSettingsGiveTheDefaults_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("fontPercent");
    QTest::addColumn<bool>("ownColours");
    QTest::newRow("nothing stored") << QByteArray() << false << 100 << false;
    QTest::newRow("all set") << QByteArray("On=1\r\nFontSize=150\r\nColours=Own") << true << 150
                             << true;
    QTest::newRow("words for numbers")
        << QByteArray("On=yes\r\nFontSize=big\r\nColours=pink") << false << 100 << false;
    QTest::newRow("sizes out of range") << QByteArray("FontSize=5000") << false << 400 << false;
    QTest::newRow("negative size") << QByteArray("FontSize=-20") << false << 50 << false;
    QTest::newRow("hexadecimal as the settings file reads it")
        << QByteArray("On=0x1\r\nFontSize=$64") << true << 100 << false;
}

void TestAudienceScreen::unreadableSettingsGiveTheDefaults()
{
    // A value the program cannot read is taken as its default; nothing fails at start-up.
    QFETCH(QByteArray, stored);
    QFETCH(bool, on);
    QFETCH(int, fontPercent);
    QFETCH(bool, ownColours);
    Audience f("[Audience]\r\n" + stored + "\r\n");
    const AudienceSettings &settings = f.audience().settings();
    QCOMPARE(settings.on, on);
    QCOMPARE(settings.fontPercent, fontPercent);
    QCOMPARE(settings.colours == AudienceSettings::Colours::Own, ownColours);
}

void TestAudienceScreen::showsNoWordsBeforeASong()
{
    // Before any words are loaded the screen is black: neither the pane's start text nor the board.
    Audience f;
    f.turnOn();
    QVERIFY(f.view()->shownLines().isEmpty());
    const QImage picture = f.view()->grab().toImage();
    for (const QPoint point : {QPoint(5, 5), QPoint(picture.width() / 2, picture.height() / 3),
                               QPoint(picture.width() - 5, picture.height() - 5)})
        QCOMPARE(picture.pixelColor(point), QColor(Qt::black));
}

void TestAudienceScreen::showsTheWordsOfEachActivation()
{
    // A song's words show at once, from their first line; the next song's replace them at once.
    Audience f;
    f.turnOn();
    f.base().PlayAndText(1);
    QStringList lines = f.view()->shownLines();
    QVERIFY(lines.size() > 3);
    QCOMPARE(lines.constFirst(), QStringLiteral("First line 1"));
    QCOMPARE(lines.at(1), QStringLiteral("First line 2"));
    f.base().PlayAndText(2);
    lines = f.view()->shownLines();
    QCOMPARE(lines.constFirst(), QStringLiteral("Second line 1"));
    QCOMPARE(lines.constLast(), QStringLiteral("Second line 8"));
    // Also while the board stays on screen: the words are in the hidden pane all the same.
    f.find<QCheckBox>("CheckBoxNoTxt")->setChecked(false);
    f.base().PlayAndText(1);
    QVERIFY(f.pane()->isHidden());
    QCOMPARE(f.view()->shownLines().constFirst(), QStringLiteral("First line 1"));
    // Turned on while a song's words are in the pane: they show at once.
    f.audience().toggle();
    f.audience().toggle();
    QTRY_VERIFY(f.view()->isVisible());
    QCOMPARE(f.view()->shownLines().constFirst(), QStringLiteral("First line 1"));
}

void TestAudienceScreen::showsAnRtfOpenedDirectly()
{
    // An RTF file opened on its own shows as a song's words do; so does text typed into the pane.
    Audience f;
    f.turnOn();
    f.dialogs.answerFile(QStringLiteral("C:\\MUSIC\\own.rtf"));
    QTest::mouseClick(f.find<platform::SpeedButton>("SpeedButtonOpenText"), Qt::LeftButton);
    QCOMPARE(f.view()->shownLines(),
             QStringList({QStringLiteral("My own words"), QStringLiteral("in two lines")}));
    f.pane()->setFocus();
    f.pane()->setCaretPosition(0);
    QTest::keyClicks(f.pane(), QStringLiteral("Sing "));
    QCOMPARE(f.view()->shownLines().constFirst(), QStringLiteral("Sing My own words"));
}

void TestAudienceScreen::followsTheCaret()
{
    // The caret's line stands a third of the way down: the play poll's moves, clicks and keys
    // alike.
    Audience f;
    f.turnOn();
    f.base().PlayAndText(1);
    AudienceView &view = *f.view();
    const int third = view.height() / 3;
    // At the start the words begin at the top, not a third down.
    QVERIFY(view.caretLineRect().top() < third / 2);

    // Four fifths into the song the poll moves the caret to the text's end: its last line.
    f.player.advance(48000);
    f.base().TimerPlayTimer();
    QCOMPARE(f.pane()->textCursor().position(), f.pane()->textLength());
    QTRY_VERIFY(qAbs(view.caretLineRect().top() - third) <= view.caretLineRect().height());
    QCOMPARE(view.shownLines().constFirst().isEmpty(), false);
    QVERIFY(view.shownLines().contains(QStringLiteral("First line 60")));
    QVERIFY(!view.shownLines().contains(QStringLiteral("First line 1")));

    // A caret set in the middle (as a click does) brings that line up.
    const QTextBlock middle = f.pane()->document()->findBlockByNumber(29);
    f.pane()->setCaretPosition(middle.position() + 2);
    QTRY_VERIFY(qAbs(view.caretLineRect().top() - third) <= view.caretLineRect().height());
    QVERIFY(view.shownLines().contains(QStringLiteral("First line 30")));
    QVERIFY(!view.shownLines().contains(QStringLiteral("First line 60")));

    // The arrow keys in the pane move it on by a line.
    const QStringList before = view.shownLines();
    f.pane()->setFocus();
    QTest::keyClick(f.pane(), Qt::Key_Down);
    QTRY_VERIFY(view.shownLines() != before);
    QVERIFY(view.shownLines().contains(QStringLiteral("First line 31")));
    QCOMPARE(view.shownLines().indexOf(QStringLiteral("First line 31")),
             before.indexOf(QStringLiteral("First line 30")));
}

void TestAudienceScreen::fontSizeScalesTheWords()
{
    // The words are scaled to the screen's width; raising the size doubles them and fewer fit a
    // line.
    Audience f;
    f.turnOn();
    f.dialogs.answerFile(QStringLiteral("C:\\MUSIC\\long.rtf"));
    f.writeRtf(
        QStringLiteral("C:\\MUSIC\\long.rtf"),
        "Twinkle twinkle little star how I wonder what you are up above the world so high like a "
        "diamond in the sky twinkle twinkle little star how I wonder what you are");
    f.base().SpeedButtonOpenTextClick();
    AudienceView &view = *f.view();
    QCOMPARE(view.scale(), hallArea.width() / AudienceView::ReferenceWidth);
    const int lineHeight = view.caretLineRect().height();
    const qsizetype lines = view.shownLines().size();
    QVERIFY(lineHeight > 2 * 16); // a projector's size, not the pane's 16 pixels
    for (const QString &line : view.shownLines())
        QVERIFY(line.size() > 10);

    AudienceSettings settings = f.audience().settings();
    settings.fontPercent = 200;
    f.audience().apply(settings);
    QCOMPARE(view.scale(), 2 * hallArea.width() / AudienceView::ReferenceWidth);
    QVERIFY(qAbs(view.caretLineRect().height() - 2 * lineHeight) <= 2);
    QVERIFY(view.shownLines().size() > lines);
    // Each line still fits the screen's width.
    QVERIFY(view.caretLineRect().right() <= view.width());
    QVERIFY(f.settingsFile().contains("FontSize=200"));

    settings.fontPercent = 50;
    f.audience().apply(settings);
    QVERIFY(qAbs(view.caretLineRect().height() * 2 - lineHeight) <= 2);
    QVERIFY(view.shownLines().size() < lines);
}

void TestAudienceScreen::coloursAreWhiteOnBlackOrTheWordsOwn()
{
    // White on black by default, whatever the words' colour; or their own colours on the pane's
    // cream.
    Audience f;
    f.drive.write(QStringLiteral("C:\\MUSIC\\red.rtf"),
                  "{\\rtf1\\ansi{\\colortbl ;\\red255\\green0\\blue0;}\\cf1\\b\\fs48 "
                  "\\'db\\'db\\'db\\'db\\'db\\'db\\'db\\'db\\par}");
    f.turnOn();
    f.dialogs.answerFile(QStringLiteral("C:\\MUSIC\\red.rtf"));
    f.base().SpeedButtonOpenTextClick();
    const auto coloursOf = [&] {
        const QImage picture = f.view()->grab().toImage();
        const QRect line = f.view()->caretLineRect();
        QSet<QRgb> colours;
        for (int x = line.left(); x < line.right(); x += 3)
            colours.insert(picture.pixel(x, line.center().y()));
        return std::pair{picture.pixelColor(2, f.view()->height() - 3), colours};
    };
    auto [background, colours] = coloursOf();
    QCOMPARE(background, QColor(Qt::black));
    QVERIFY(colours.contains(QColor(Qt::white).rgb()));
    QVERIFY(!colours.contains(QColor(Qt::red).rgb()));

    AudienceSettings settings = f.audience().settings();
    settings.colours = AudienceSettings::Colours::Own;
    f.audience().apply(settings);
    std::tie(background, colours) = coloursOf();
    QCOMPARE(background, QColor(0xFF, 0xFB, 0xF0));
    QVERIFY(colours.contains(QColor(Qt::red).rgb()));
    QVERIFY(f.settingsFile().contains("Colours=Own"));
}

void TestAudienceScreen::unpluggedScreenMovesItToAWindowOnTheMainScreen()
{
    // The projector unplugged while it shows: a window on the main screen; plugged in again: back
    // there.
    Audience f("[Audience]\r\nOn=1\r\nScreen=Hall\r\n");
    f.base().PlayAndText(1);
    QTRY_COMPARE(f.audience().mode(), AudienceScreen::Mode::FullScreen);
    plugHall(false);
    QTRY_COMPARE(QGuiApplication::screens().size(), 1);
    QTRY_COMPARE(f.audience().mode(), AudienceScreen::Mode::Window);
    QVERIFY(f.view()->isVisible());
    QCOMPARE(f.view()->screen()->name(), QStringLiteral("Main"));
    QVERIFY(mainArea.contains(f.view()->geometry()));
    QVERIFY(!(f.view()->windowFlags() & Qt::FramelessWindowHint));
    QCOMPARE(f.view()->shownLines().constFirst(), QStringLiteral("First line 1"));
    // The choice is kept for when the projector comes back.
    QCOMPARE(f.audience().settings().screen, QStringLiteral("Hall"));
    QVERIFY(f.settingsFile().isEmpty() || !f.settingsFile().contains("Screen=\r\n"));
    plugHall(true);
    QTRY_COMPARE(f.audience().mode(), AudienceScreen::Mode::FullScreen);
    QTRY_COMPARE(f.view()->geometry(), hallArea);
}

void TestAudienceScreen::followsTheScreensNewResolution()
{
    // The projector set to another resolution: the window fills it again, the words scaled to its
    // width.
    Audience f("[Audience]\r\nOn=1\r\n");
    QTRY_COMPARE(f.view()->geometry(), hallArea);
    const QRect wider(1280, 0, 1920, 1080);
    plugHall(true, wider);
    QTRY_COMPARE(f.view()->geometry(), wider);
    QCOMPARE(f.view()->scale(), wider.width() / AudienceView::ReferenceWidth);
    plugHall(true);
    QTRY_COMPARE(f.view()->geometry(), hallArea);
}

void TestAudienceScreen::neverCoversTheMainWindow()
{
    // The main window moved onto the audience's screen: the words become a window beside it there;
    // moved back, they fill that screen again.
    Audience f("[Audience]\r\nOn=1\r\nScreen=Hall\r\n");
    QTRY_COMPARE(f.audience().mode(), AudienceScreen::Mode::FullScreen);
    f.base().move(hallArea.topLeft() + QPoint(20, 20));
    QTRY_COMPARE(f.base().screen()->name(), QStringLiteral("Hall"));
    QTRY_COMPARE(f.audience().mode(), AudienceScreen::Mode::Window);
    QVERIFY(f.view()->isVisible());
    QVERIFY(f.view()->geometry() != hallArea);
    f.base().move(mainArea.topLeft() + QPoint(20, 20));
    QTRY_COMPARE(f.audience().mode(), AudienceScreen::Mode::FullScreen);
    QTRY_COMPARE(f.view()->geometry(), hallArea);
}

void TestAudienceScreen::mainWindowKeepsTheFocus()
{
    // Turning the audience screen on leaves the keys with the main window: the space bar still
    // stops the song.
    Audience f;
    f.base().PlayAndText(1);
    f.base().activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &f.base());
    f.turnOn();
    QTRY_COMPARE(QApplication::activeWindow(), &f.base());
    QVERIFY(!f.view()->isActiveWindow());
    QCOMPARE(f.view()->focusPolicy(), Qt::NoFocus);
    QCOMPARE(f.player.mode(), platform::MediaMode::Playing);
    QTest::keyClick(&f.base(), Qt::Key_Space);
    QCOMPARE(f.player.mode(), platform::MediaMode::Stopped);
    // Clicks on the main window work as before.
    QTest::mouseClick(f.find<platform::SpeedButton>("SpeedButtonToSong"), Qt::LeftButton);
    QVERIFY(f.pane()->isHidden());
}

void TestAudienceScreen::closesWithTheMainWindow()
{
    // Closing the main window closes the audience window too; destroying the program with it on is
    // safe.
    Audience f("[Audience]\r\nOn=1\r\n");
    QTRY_VERIFY(f.view() && f.view()->isVisible());
    QVERIFY(!f.view()->testAttribute(Qt::WA_QuitOnClose));
    f.base().close();
    QVERIFY(!f.view()->isVisible());
    f.program.reset();
    QVERIFY(f.settingsFile().contains("On=1"));
}

void TestAudienceScreen::pageLoadsAndSaves()
{
    // The settings page shows the settings in force with the screens there are, and stores what it
    // shows.
    Audience f("[Audience]\r\nScreen=HDMI-9\r\nFontSize=120\r\n");
    AudiencePage page(f.audience());
    auto *on = page.findChild<QCheckBox *>(QStringLiteral("CheckBoxAudienceOn"));
    auto *screens = page.findChild<QComboBox *>(QStringLiteral("ComboBoxAudienceScreen"));
    auto *size = page.findChild<QSpinBox *>(QStringLiteral("SpinBoxAudienceFontSize"));
    auto *colours = page.findChild<QComboBox *>(QStringLiteral("ComboBoxAudienceColours"));
    QVERIFY(on && screens && size && colours);
    QVERIFY(!on->isChecked());
    QCOMPARE(size->value(), 120);
    // Any screen, the two plugged in, and the chosen one that is not.
    QCOMPARE(screens->count(), 4);
    QCOMPARE(screens->itemText(2), QStringLiteral("Hall 1024×576 at 1280, 0"));
    QCOMPARE(screens->currentData().toString(), QStringLiteral("HDMI-9"));
    QVERIFY(screens->currentText().contains(QStringLiteral("not connected")));

    on->setChecked(true);
    screens->setCurrentIndex(2);
    size->stepUp();
    colours->setCurrentIndex(1);
    page.save();
    QTRY_COMPARE(f.audience().mode(), AudienceScreen::Mode::FullScreen);
    QCOMPARE(f.view()->screen()->name(), QStringLiteral("Hall"));
    const QByteArray stored = f.settingsFile();
    for (const char *line : {"On=1", "Screen=Hall", "FontSize=130", "Colours=Own"})
        QVERIFY2(stored.contains(line), line);
    QCOMPARE(AudienceSettings::read(f.profiles), f.audience().settings());
    page.setSettings({});
    page.load();
    QCOMPARE(page.settings(), f.audience().settings());
}

int main(int argc, char **argv)
{
    // Two screens from the start: the offscreen platform reads them from a file named in its
    // options.
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(configuration(true)).toJson()) < 0)
        return 2;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication application(argc, argv);
    TestAudienceScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_audiencescreen.moc"
