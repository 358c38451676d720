#include "platform/accessibility/accessibility.h"
#include "platform/speedbutton/speedbutton.h"
#include "support/programfixture.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

namespace {

const QByteArray kit = "[Section1]\r\n"
                       "Button1=Rain\r\nSong1=C:\\KARVEL\\SONGS\\rain.wav\r\nVol1=70\r\n"
                       "Button2=Дорога домой\r\nSong2=C:\\KARVEL\\SONGS\\road.wav\r\nVol2=44\r\n"
                       "[TemaArtist]\r\nButton1=Rock\r\nButton2=Jazz\r\n";

QAccessibleInterface *accessible(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    Q_ASSERT(iface);
    return iface;
}

QString name(QObject *object) { return accessible(object)->text(QAccessible::Name); }
bool checked(QObject *object) { return accessible(object)->state().checked; }

struct Board : ProgramFixture
{
    Board()
    {
        writeKit(kit);
        writeWav(QStringLiteral("C:\\KARVEL\\SONGS\\rain.wav"), 20000);
        writeWav(QStringLiteral("C:\\KARVEL\\SONGS\\road.wav"), 9000);
        drive.write(QStringLiteral("C:\\WINDOWS\\pelcor.ini"), "[OptionS]\r\nCheckBoxNoTxt=ON\r\n");
        start();
    }
    QObject *control(const QString &objectName) { return base().findChild<QObject *>(objectName); }
};

} // namespace

class TestScreenReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { platform::installAccessibleInterfaces(); }
    void mainWindowControlsReadAsNamed_data();
    void mainWindowControlsReadAsNamed();
    void everySpeedButtonHasAName();
    void pressingASongReadsAsPlaying();
};

void TestScreenReader::mainWindowControlsReadAsNamed_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("open text") << "SpeedButtonOpenText" << "Open RTF file" << "" << false << true;
    QTest::newRow("open song") << "SpeedButtonOpenSong" << "Open Wave file" << "" << false << true;
    QTest::newRow("new file") << "SpeedButtonNewFile" << "New file" << "" << false << true;
    QTest::newRow("help") << "SpeedButtonHelp" << "About" << "" << false << true;
    QTest::newRow("kits") << "SpeedButtonFileIniOpen" << "Kits" << "Open User file" << false << true;
    QTest::newRow("song view") << "SpeedButtonToSong" << "Song" << "Field TEMA and SONG" << false << true;
    QTest::newRow("text view") << "SpeedButtonToText" << "Text" << "Text editor" << false << true;
    QTest::newRow("play from the start") << "SpeedButtonBegin" << "Играть сначала" << "" << false << false;
    QTest::newRow("play") << "SpeedButtonPlay" << "Play or Stop" << "" << false << false;
    QTest::newRow("options") << "SpeedButtonOption" << "On option" << "" << false << true;
    QTest::newRow("fade out") << "SpeedButtonFadeOut" << "Автоматический Fader уменьшение " << ""
                              << false << true;
    QTest::newRow("fade in") << "SpeedButtonFadeIn" << "Автоматический Fader увеличение " << ""
                             << false << true;
    QTest::newRow("theme 1") << "SpeedButtonTema1" << "Rock" << "Левая кнопка мыши выбирает Жанр, Правая кнопка обновляет данные "
                             << true << true;
    QTest::newRow("theme 2") << "SpeedButtonTema2" << "Jazz"
                                          << "Левая кнопка мыши выбирает Жанр, Правая кнопка обновляет данные "
                                          << false << true;
    QTest::newRow("theme by default") << "SpeedButtonTema3" << "Artist-3"
                                      << "Левая кнопка мыши выбирает Жанр, Правая кнопка обновляет данные "
                                      << false << true;
    QTest::newRow("song 1") << "SpeedButtonSong01" << "Rain" << "Левая кнопка мыши запускает Song, Правая кнопка обновляет данные о Song"
                            << true << true;
    QTest::newRow("song 2") << "SpeedButtonSong02" << "Дорога домой"
                            << "Левая кнопка мыши запускает Song, Правая кнопка обновляет данные о Song"
                            << false << true;
    QTest::newRow("debug button") << "SpeedButton2" << "DEBUG Button A"
                                  << "Левая кнопка мыши запускает Song, Правая кнопка обновляет данные о Song"
                                  << false << true;
    QTest::newRow("volume bar") << "ScrollBarVolume" << "Уровень яркости" << "" << false << true;
    QTest::newRow("position bar") << "TrackBarSong" << "position song" << "" << false << false;
    QTest::newRow("colour bar") << "ScrollBarRed" << "Color of Form" << "" << false << true;
    QTest::newRow("stage control") << "ButtonStage" << "Stage control"
                                   << "Keys, pedals and MIDI controllers that drive the board"
                                   << false << true;
}

// After start-up each speed button and bar of the main window reads with its caption or hint, and
// the buttons that start-up put down (theme 1, song 1) read as checked.
void TestScreenReader::mainWindowControlsReadAsNamed()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(bool, checked);
    QFETCH(bool, enabled);

    Board board;
    QObject *object = board.control(control);
    QVERIFY(object);
    QAccessibleInterface *iface = accessible(object);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Description), description);
    QCOMPARE(iface->state().checked, checked);
    QCOMPARE(iface->state().pressed, checked);
    QCOMPARE(iface->state().disabled, !enabled);
}

// No speed button of any window is left without a name: each has a caption or a hint. The hidden
// design-time member of the theme group is never shown and has neither.
void TestScreenReader::everySpeedButtonHasAName()
{
    Board board;
    QList<platform::SpeedButton *> buttons;
    for (QWidget *window : std::initializer_list<QWidget *>{
             &board.program->BaseForm, &board.program->AboutForm, &board.program->EditIniForm,
             &board.program->ZastForm})
        buttons += window->findChildren<platform::SpeedButton *>();
    QVERIFY(buttons.size() > 80);
    for (platform::SpeedButton *button : buttons) {
        if (button->objectName() == u"SpeedButton3")
            continue;
        QVERIFY2(!name(button).isEmpty(), qPrintable(button->objectName()));
    }
}

// Pressing a song through the screen reader's action plays it: the song button reads as checked
// and the one before as not, the play button as checked and enabled, and the position and volume
// bars tell the song's length and stored volume.
void TestScreenReader::pressingASongReadsAsPlaying()
{
    Board board;
    platform::SpeedButton *song = board.base().SpeedButtonSong(2);
    QObject *play = board.control(QStringLiteral("SpeedButtonPlay"));
    accessible(song)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(checked(song));
    QVERIFY(!checked(board.base().SpeedButtonSong(1)));
    QVERIFY(checked(play));
    QVERIFY(!accessible(play)->state().disabled);
    QCOMPARE(board.state.SongNumber, 2);

    QAccessibleValueInterface *position =
        accessible(board.control(QStringLiteral("TrackBarSong")))->valueInterface();
    QCOMPARE(position->maximumValue().toInt(), 9000);
    QCOMPARE(position->currentValue().toInt(), 0);
    QAccessibleValueInterface *volume =
        accessible(board.control(QStringLiteral("ScrollBarVolume")))->valueInterface();
    QCOMPARE(volume->currentValue().toInt(), 44);

    // The play poll moves the position bar along with the song.
    board.player.advance(3000);
    board.base().TimerPlayTimer();
    QCOMPARE(position->currentValue().toInt(), 3000);

    // Play pressed once more stops the song: it reads as up, the volume bar at 1.
    accessible(play)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(!checked(play));
    QCOMPARE(volume->currentValue().toInt(), 1);
}

QTEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
