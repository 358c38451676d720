#include "platform/accessibility/accessibility.h"
#include "platform/speedbutton/speedbutton.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QGroupBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QWidget>

using platform::SpeedButton;

namespace {

QAccessibleInterface *accessible(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    Q_ASSERT(iface);
    return iface;
}

} // namespace

class TestAccessibleInterfaces : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void speedButtonReads_data();
    void speedButtonReads();
    void downChangesAreRead();
    void heldButtonReadsPressed();
    void pressActionClicksLater();
    void disabledButtonOffersNoAction();
    void hintChangeRenamesAGlyphOnlyButton();
    void barReadsItsHintAndValue_data();
    void barReadsItsHintAndValue();
    void valueSetFromOutsideMovesTheBar();
};

void TestAccessibleInterfaces::initTestCase()
{
    platform::installAccessibleInterfaces();
}

void TestAccessibleInterfaces::speedButtonReads_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("group");
    QTest::addColumn<bool>("down");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("accelerator");
    QTest::addColumn<QString>("states"); // k checkable, c checked, p pressed

    const QString play = QStringLiteral("Play or Stop");
    QTest::newRow("glyph only, up") << "" << play << 1024 << false << play << "" << "" << "k";
    QTest::newRow("glyph only, down") << "" << play << 1024 << true << play << "" << "" << "kcp";
    QTest::newRow("glyph only, Cyrillic hint")
        << "" << "Играть сначала" << 0 << false << "Играть сначала" << "" << "" << "";
    QTest::newRow("group 0 is never down")
        << "" << "Open RTF file" << 0 << true << "Open RTF file" << "" << "" << "";
    QTest::newRow("caption, hint describes it")
        << "Song" << "Field TEMA and SONG" << 2 << true << "Song" << "Field TEMA and SONG" << ""
        << "kcp";
    QTest::newRow("song caption") << "Дорога домой"
                                  << "Левая кнопка мыши запускает Song, Правая кнопка обновляет данные о Song"
                                  << 23 << false << "Дорога домой"
                                  << "Левая кнопка мыши запускает Song, Правая кнопка обновляет данные о Song"
                                  << "" << "k";
    QTest::newRow("mnemonic mark") << "&Kits" << "Open User file" << 2 << false << "Kits"
                                   << "Open User file" << "Alt+K" << "k";
    QTest::newRow("doubled ampersand") << "Rock && Roll" << "" << 21 << false << "Rock & Roll"
                                       << "" << "" << "k";
    QTest::newRow("last ampersand is not drawn") << "A&" << "" << 21 << false << "A" << "" << ""
                                                 << "k";
    QTest::newRow("neither caption nor hint") << "" << "" << 0 << false << "" << "" << "" << "";
}

// A speed button reads as a push button named by its caption, or by its hint when it shows only a
// glyph, and as checked and pressed while it is down.
void TestAccessibleInterfaces::speedButtonReads()
{
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(int, group);
    QFETCH(bool, down);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, accelerator);
    QFETCH(QString, states);

    QWidget window;
    auto *button = new SpeedButton(&window);
    auto *partner = new SpeedButton(&window);
    partner->setGroupIndex(group);
    partner->setDown(true);
    button->setGroupIndex(group);
    button->setText(caption);
    button->setToolTip(hint);
    button->setDown(down);
    window.show();

    QAccessibleInterface *iface = accessible(button);
    QCOMPARE(iface->role(), QAccessible::Button);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Description), description);
    QCOMPARE(iface->text(QAccessible::Accelerator), accelerator);
    const QAccessible::State state = iface->state();
    QString shown;
    if (state.checkable)
        shown += u'k';
    if (state.checked)
        shown += u'c';
    if (state.pressed)
        shown += u'p';
    QCOMPARE(shown, states);
    QVERIFY(!state.disabled);
    QVERIFY(!state.focusable); // speed buttons leave the keys to their window
    QCOMPARE(iface->actionInterface()->actionNames(),
             QStringList{QAccessibleActionInterface::pressAction()});
    QCOMPARE(iface->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
             accelerator.isEmpty() ? QStringList() : QStringList{accelerator});

    // A name or description given to the widget itself wins.
    button->setAccessibleName(QStringLiteral("own name"));
    button->setAccessibleDescription(QStringLiteral("own description"));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("own name"));
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("own description"));
}

// Putting a button down, from code or by a click, makes the partner it put up read as up.
void TestAccessibleInterfaces::downChangesAreRead()
{
    QWidget window;
    auto *a = new SpeedButton(&window);
    auto *b = new SpeedButton(&window);
    a->setObjectName(QStringLiteral("a"));
    b->setObjectName(QStringLiteral("b"));
    a->setGeometry(0, 0, 50, 20);
    b->setGeometry(60, 0, 50, 20);
    a->setGroupIndex(23);
    b->setGroupIndex(23);
    window.show();

    a->setDown(true);
    QVERIFY(accessible(a)->state().checked);
    a->setDown(false); // refused: the group keeps one down
    QVERIFY(accessible(a)->state().checked);

    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(accessible(b)->state().checked);
    QVERIFY(!accessible(a)->state().checked);
    QVERIFY(!accessible(a)->state().pressed);
}

// While the mouse holds a button of group 0 it reads as pressed, and as not pressed after.
void TestAccessibleInterfaces::heldButtonReadsPressed()
{
    QWidget window;
    auto *button = new SpeedButton(&window);
    button->setObjectName(QStringLiteral("open"));
    button->resize(40, 20);
    window.show();
    QTest::mousePress(button, Qt::LeftButton);
    QVERIFY(accessible(button)->state().pressed);
    QVERIFY(!accessible(button)->state().checked);
    QTest::mouseRelease(button, Qt::LeftButton);
    QVERIFY(!accessible(button)->state().pressed);
}

// The Press action does what a left click does, from the event loop, so the caller returns before
// the click handler runs (a handler may open a modal window).
void TestAccessibleInterfaces::pressActionClicksLater()
{
    QWidget window;
    auto *a = new SpeedButton(&window);
    auto *b = new SpeedButton(&window);
    a->setGroupIndex(1024);
    a->setAllowAllUp(true);
    b->setGroupIndex(1024);
    window.show();
    QSignalSpy clicks(a, &SpeedButton::clicked);

    accessible(a)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicks.size(), 0);
    QVERIFY(!a->isDown());
    QTRY_COMPARE(clicks.size(), 1);
    QCOMPARE(clicks[0][0].toBool(), true);
    QVERIFY(a->isDown());

    // With all up allowed, a second press puts it up, as a second click does.
    accessible(a)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(clicks.size(), 2);
    QVERIFY(!a->isDown());

    // A press for a button deleted before the event loop runs does nothing.
    accessible(b)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    delete b;
    QCoreApplication::processEvents();
    QCOMPARE(clicks.size(), 2);
}

// A disabled button reads as disabled, offers no action and ignores one asked for all the same.
void TestAccessibleInterfaces::disabledButtonOffersNoAction()
{
    QWidget window;
    auto *button = new SpeedButton(&window);
    button->setGroupIndex(1024);
    button->setToolTip(QStringLiteral("Play or Stop"));
    button->setEnabled(false);
    window.show();
    QSignalSpy clicks(button, &SpeedButton::clicked);
    QAccessibleInterface *iface = accessible(button);
    QVERIFY(iface->state().disabled);
    QCOMPARE(iface->actionInterface()->actionNames(), QStringList());
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    QCOMPARE(clicks.size(), 0);
    QVERIFY(!button->isDown());
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Play or Stop"));
}

// A new hint renames a glyph-only button and describes a captioned one.
void TestAccessibleInterfaces::hintChangeRenamesAGlyphOnlyButton()
{
    QWidget window;
    auto *button = new SpeedButton(&window);
    button->setObjectName(QStringLiteral("help"));
    window.show();
    QAccessibleInterface *iface = accessible(button);
    button->setToolTip(QStringLiteral("About"));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("About"));
    button->setText(QStringLiteral("Help"));
    button->setToolTip(QStringLiteral("About the program"));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Help"));
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("About the program"));
}

void TestAccessibleInterfaces::barReadsItsHintAndValue_data()
{
    QTest::addColumn<bool>("scrollBar");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("box"); // the title of the group box the bar sits in
    QTest::addColumn<QString>("name");

    QTest::newRow("volume bar") << true << "Уровень яркости" << 100 << 1 << 37 << "" << "Уровень яркости";
    QTest::newRow("position bar") << false << "position song" << 185000 << 0 << 61500 << ""
                                  << "position song";
    QTest::newRow("hint before box title") << true << "Color of Form" << 255 << 1 << 0 << "Option"
                                           << "Color of Form";
    QTest::newRow("without hint, Qt's name") << true << "" << 254 << 1 << 230 << "Option" << "Option";
    QTest::newRow("without any name") << true << "" << 254 << 1 << 230 << "" << "";
}

// A scroll bar or track bar is named by its hint (without one, as Qt names it) and tells its
// position, bounds and step.
void TestAccessibleInterfaces::barReadsItsHintAndValue()
{
    QFETCH(bool, scrollBar);
    QFETCH(QString, hint);
    QFETCH(int, maximum);
    QFETCH(int, step);
    QFETCH(int, value);
    QFETCH(QString, box);
    QFETCH(QString, name);

    QWidget window;
    QWidget *parent = box.isEmpty() ? &window : new QGroupBox(box, &window);
    QAbstractSlider *bar = scrollBar ? static_cast<QAbstractSlider *>(new QScrollBar(Qt::Horizontal, parent))
                                     : new QSlider(Qt::Horizontal, parent);
    bar->setRange(0, maximum);
    bar->setSingleStep(step);
    bar->setValue(value);
    bar->setToolTip(hint);
    window.show();

    QAccessibleInterface *iface = accessible(bar);
    QCOMPARE(iface->role(), scrollBar ? QAccessible::ScrollBar : QAccessible::Slider);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Description), QString());
    QCOMPARE(iface->text(QAccessible::Value), QString::number(value));
    QAccessibleValueInterface *values = iface->valueInterface();
    QVERIFY(values);
    QCOMPARE(values->currentValue().toInt(), value);
    QCOMPARE(values->minimumValue().toInt(), 0);
    QCOMPARE(values->maximumValue().toInt(), maximum);
    QCOMPARE(values->minimumStepSize().toInt(), step);

    bar->setAccessibleName(QStringLiteral("own name"));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("own name"));
}

// A value set by assistive technology moves the bar as the user would: its change signal fires;
// a disabled bar stays where it is.
void TestAccessibleInterfaces::valueSetFromOutsideMovesTheBar()
{
    QScrollBar bar(Qt::Horizontal);
    bar.setRange(0, 100);
    bar.setValue(50);
    QSignalSpy changes(&bar, &QScrollBar::valueChanged);
    QAccessibleValueInterface *values = accessible(&bar)->valueInterface();
    values->setCurrentValue(120);
    QCOMPARE(bar.value(), 100);
    QCOMPARE(changes.size(), 1);
    bar.setEnabled(false);
    values->setCurrentValue(10);
    QCOMPARE(bar.value(), 100);
}

QTEST_MAIN(TestAccessibleInterfaces)
#include "tst_accessibleinterfaces.moc"
