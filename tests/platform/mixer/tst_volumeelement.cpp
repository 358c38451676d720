#include "platform/mixer/volumeelement.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using platform::MixerElementInfo;

namespace {

using Elements = std::vector<MixerElementInfo>;

QString pactl(const QStringList &arguments)
{
    QProcess process;
    process.start("pactl", arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

bool setSinkVolume(qint64 volume)
{
    QProcess process;
    process.start("pactl", {"set-sink-volume", qEnvironmentVariable("KARVEL_PULSE_SINK"),
                            QString::number(volume)});
    return process.waitForFinished(10000) && process.exitCode() == 0;
}

qint64 sinkVolume()
{
    static const QRegularExpression channel(R"((\d+) /\s+\d+%)");
    const QRegularExpressionMatch match =
        channel.match(pactl({"get-sink-volume", qEnvironmentVariable("KARVEL_PULSE_SINK")}));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

} // namespace

Q_DECLARE_METATYPE(Elements)

/**
 * On a card without `Master`, the volume control is the playback volume that drives the output:
 * `PCM`, `Speaker`, `Headphone`, `Digital`, `Front` in that order, else the card's only one.
 */
class TestVolumeElement : public QObject
{
    Q_OBJECT

private slots:
    void choosesTheElementThatDrivesTheOutput_data();
    void choosesTheElementThatDrivesTheOutput();
    void cardWithoutMasterIsDrivenThroughItsElement_data();
    void cardWithoutMasterIsDrivenThroughItsElement();
};

void TestVolumeElement::choosesTheElementThatDrivesTheOutput_data()
{
    QTest::addColumn<Elements>("elements");
    QTest::addColumn<int>("chosen");

    const MixerElementInfo master{"Master", 0, true};
    const MixerElementInfo pcm{"PCM", 0, true};
    const MixerElementInfo speaker{"Speaker", 0, true};
    const MixerElementInfo headphone{"Headphone", 0, true};
    const MixerElementInfo digital{"Digital", 0, true};
    const MixerElementInfo capture{"Capture", 0, false};
    const MixerElementInfo mic{"Mic", 0, true};
    QTest::newRow("sound server") << Elements{master, capture} << 0;
    QTest::newRow("Master before PCM") << Elements{pcm, master, speaker} << 1;
    QTest::newRow("PCM before Speaker") << Elements{speaker, headphone, pcm} << 2;
    QTest::newRow("Speaker before Headphone") << Elements{capture, headphone, speaker} << 2;
    QTest::newRow("DAC board") << Elements{digital, capture} << 0;
    QTest::newRow("Front") << Elements{MixerElementInfo{"Front", 0, true}, mic} << 0;
    QTest::newRow("Master without a volume (a switch only)")
        << Elements{MixerElementInfo{"Master", 0, false}, pcm} << 1;
    QTest::newRow("lowest index of the name")
        << Elements{MixerElementInfo{"PCM", 1, true}, pcm} << 1;
    QTest::newRow("USB interface's one volume")
        << Elements{capture, MixerElementInfo{"UMC204HD 192k Output", 0, true}} << 1;
    QTest::newRow("two unknown volumes") << Elements{mic, MixerElementInfo{"Line", 0, true}} << -1;
    QTest::newRow("capture only") << Elements{capture} << -1;
    QTest::newRow("no elements (HDMI)") << Elements{} << -1;
}

void TestVolumeElement::choosesTheElementThatDrivesTheOutput()
{
    // The first known name with a playback volume wins, else a card's only playback volume.
    QFETCH(Elements, elements);
    QFETCH(int, chosen);
    QCOMPARE(platform::chooseVolumeElement(elements), chosen);
}

void TestVolumeElement::cardWithoutMasterIsDrivenThroughItsElement_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");

    QTest::newRow("PCM") << "PCM" << true;
    QTest::newRow("Speaker") << "Speaker" << true;
    QTest::newRow("Headphone") << "Headphone" << true;
    QTest::newRow("Digital") << "Digital" << true;
    QTest::newRow("an unknown name, the only volume") << "Line Out" << true;
    QTest::newRow("no playback volume") << "" << false;
}

void TestVolumeElement::cardWithoutMasterIsDrivenThroughItsElement()
{
    // A real ALSA `default` card whose only playback volume is named `name` (the sound server's
    // volume renamed with ALSA's remap plugin): the mixer opens on it and a write moves the
    // server's volume; a card with none gives no mixer.
    QFETCH(QString, name);
    QFETCH(bool, found);
    if (qEnvironmentVariableIsEmpty("KARVEL_PULSE_SINK"))
        QSKIP("needs the private sound server: run the tests under scripts/with-pulse.sh");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile config(dir.filePath("asound.conf"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    // Without a name, the volume becomes a capture volume: the card has none for playback.
    const QString target = name.isEmpty() ? "Master Capture Volume" : name + " Playback Volume";
    const QString switchTarget =
        name.isEmpty() ? "Master Capture Switch" : name + " Playback Switch";
    config.write(QString("ctl.!default {\n"
                         "    type remap\n"
                         "    child { type pulse }\n"
                         "    remap {\n"
                         "        \"name='Master Playback Volume'\" \"name='%1'\"\n"
                         "        \"name='Master Playback Switch'\" \"name='%2'\"\n"
                         "    }\n"
                         "}\n")
                     .arg(target, switchTarget)
                     .toUtf8());
    config.close();
    QVERIFY(setSinkVolume(65536));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ALSA_CONFIG_PATH", config.fileName());
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QCoreApplication::applicationDirPath() + "/helper_mixerprobe", {"32750"});
    QVERIFY2(probe.waitForFinished(15000), "the probe did not end within 15 s");
    QCOMPARE(probe.exitCode(), 0);
    const QString output = QString::fromLocal8Bit(probe.readAllStandardOutput());
    if (!found) {
        QVERIFY2(output.startsWith("open=0 volume=0 "), qPrintable(output));
        QCOMPARE(sinkVolume(), qint64(65536));
        return;
    }
    QVERIFY2(output.startsWith("open=1 volume=32750 "), qPrintable(output));
    QCOMPARE(sinkVolume(), qint64(32750));
    QVERIFY(setSinkVolume(65536));
}

QTEST_GUILESS_MAIN(TestVolumeElement)
#include "tst_volumeelement.moc"
