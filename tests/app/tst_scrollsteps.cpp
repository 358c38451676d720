#include "support/programfixture.h"

#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

namespace {

/** The middle of a part of a horizontal scroll bar as its style draws it. */
QPoint partCentre(QScrollBar *bar, QStyle::SubControl part)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = Qt::Horizontal;
    option.state |= QStyle::State_Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar).center();
}

} // namespace

class TestScrollSteps : public QObject
{
    Q_OBJECT

private slots:
    void clicksBesideTheThumbMoveByThePageStep_data();
    void clicksBesideTheThumbMoveByThePageStep();
};

void TestScrollSteps::clicksBesideTheThumbMoveByThePageStep_data()
{
    QTest::addColumn<bool>("inEditor");
    QTest::addColumn<QString>("bar");
    QTest::addColumn<int>("part");
    QTest::addColumn<int>("step");

    const int trough = QStyle::SC_ScrollBarAddPage;
    const int arrow = QStyle::SC_ScrollBarAddLine;
    QTest::newRow("volume, trough") << false << QStringLiteral("ScrollBarVolume") << trough << 1;
    QTest::newRow("volume, arrow") << false << QStringLiteral("ScrollBarVolume") << arrow << 1;
    QTest::newRow("fader speed, trough")
        << false << QStringLiteral("ScrollBarFader") << trough << 1;
    QTest::newRow("editor's volume, trough")
        << true << QStringLiteral("ScrollBarVol") << trough << 1;
    QTest::newRow("editor's volume, arrow") << true << QStringLiteral("ScrollBarVol") << arrow << 1;
    QTest::newRow("red, trough") << false << QStringLiteral("ScrollBarRed") << trough << 10;
    QTest::newRow("green, trough") << false << QStringLiteral("ScrollBarGreen") << trough << 10;
    QTest::newRow("blue, trough") << false << QStringLiteral("ScrollBarBlue") << trough << 10;
    QTest::newRow("blue, arrow") << false << QStringLiteral("ScrollBarBlue") << arrow << 1;
}

void TestScrollSteps::clicksBesideTheThumbMoveByThePageStep()
{
    // The volume bars and the fader speed move one unit per click beside the thumb; the colour bars
    // ten.
    QFETCH(bool, inEditor);
    QFETCH(QString, bar);
    QFETCH(int, part);
    QFETCH(int, step);
    ProgramFixture f;
    f.writeKit("[Section1]\r\nButton1=Rain\r\nVol1=40\r\n");
    Program &program = f.start();
    f.find<QWidget>("GroupBoxOption")->show();
    QWidget *window = &program.BaseForm;
    if (inEditor) {
        program.EditIniForm.show();
        window = &program.EditIniForm;
    }
    auto *control = window->findChild<QScrollBar *>(bar);
    QVERIFY(control);
    QVERIFY(control->isVisible());
    const int before = control->value();
    QTest::mouseClick(control, Qt::LeftButton, {}, partCentre(control, QStyle::SubControl(part)));
    QCOMPARE(control->value(), before + step);
    if (bar == u"ScrollBarVolume")
        QCOMPARE(f.find<QLabel>("LabelVolume")->text(), QStringLiteral("%1%").arg(before + step));
    program.EditIniForm.hide();
}

QTEST_MAIN(TestScrollSteps)
#include "tst_scrollsteps.moc"
