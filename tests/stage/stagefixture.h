#pragma once

#include "platform/richtext/richtextedit.h"
#include "platform/speedbutton/speedbutton.h"
#include "stage/stageaction.h"
#include "stage/stagecontrol.h"
#include "support/programfixture.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>

/**
 * The program with a kit of one theme whose songs 2, 3, 5 and 7 have audio (4 and 6 have words
 * only), a second theme with songs 1 and 4, and the [Stage] lines the test gives in pelcor.ini.
 * The main window is shown and active, as on stage.
 */
struct StageFixture : ProgramFixture
{
    explicit StageFixture(const QByteArray &stageLines = {})
    {
        writeKit("[Section1]\r\n"
                 "Button2=Two\r\nSong2=C:\\KARVEL\\SONGS\\two.wav\r\nText2=C:\\KARVEL\\TEXTS\\long."
                 "rtf\r\nVol2=60\r\n"
                 "Button3=Three\r\nSong3=C:\\KARVEL\\SONGS\\three.wav\r\nVol3=70\r\n"
                 "Button4=Words only\r\nText4=C:\\KARVEL\\TEXTS\\long.rtf\r\n"
                 "Button5=Five\r\nSong5=C:\\KARVEL\\SONGS\\five.wav\r\nVol5=50\r\n"
                 "Button6=Missing\r\nSong6=C:\\KARVEL\\SONGS\\gone.wav\r\n"
                 "Button7=Seven\r\nSong7=C:\\KARVEL\\SONGS\\seven.wav\r\n"
                 "[Section2]\r\n"
                 "Button1=Other one\r\nSong1=C:\\KARVEL\\SONGS\\five.wav\r\n"
                 "Button4=Other four\r\nSong4=C:\\KARVEL\\SONGS\\seven.wav\r\n");
        for (const char *name : {"two", "three", "five", "seven"})
            writeWav(QStringLiteral("C:\\KARVEL\\SONGS\\%1.wav").arg(QLatin1String(name)), 20000);
        QByteArray words;
        for (int line = 1; line <= 200; ++line)
            words += "Line " + QByteArray::number(line) + " of the words\\par ";
        writeRtf(QStringLiteral("C:\\KARVEL\\TEXTS\\long.rtf"), words);
        drive.write(QStringLiteral("C:\\WINDOWS\\pelcor.ini"),
                    "[OptionS]\r\nCheckBoxNoTxt=ON\r\n" +
                        (stageLines.isEmpty() ? QByteArray() : "[Stage]\r\n" + stageLines));
        start();
        base().activateWindow();
        QApplication::setActiveWindow(&base());
    }

    stage::StageControl &stage() { return program->Stage; }
    platform::SpeedButton *button(const char *name) { return find<platform::SpeedButton>(name); }
    platform::RichTextEdit *pane() { return base().RichEdit(); }
    int wordsScroll() { return pane()->verticalScrollBar()->value(); }
    QString status() { return find<QLabel>("LabelStatus")->text(); }
    /** The song playing, by its button: the file the player holds. */
    QString playerFile() { return player.fileName(); }
};

inline int actionOf(stage::Command command, int number = 0)
{
    return stage::actionIndex({command, number});
}
