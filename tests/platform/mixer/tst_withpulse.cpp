#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

QString script(const QString &name)
{
    return QDir(KARVEL_TEST_DATA).absoluteFilePath("../../scripts/" + name);
}

bool installed(const QStringList &programs)
{
    for (const QString &program : programs) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            return false;
    }
    return true;
}

} // namespace

/**
 * scripts/with-pulse.sh and scripts/with-pipewire.sh run a command inside a sound server of their
 * own, whose default sink is the null sink, return the command's status and leave no server behind.
 */
class TestWithPulse : public QObject
{
    Q_OBJECT

private slots:
    void runsTheCommandInsideItsServer_data();
    void runsTheCommandInsideItsServer();
};

void TestWithPulse::runsTheCommandInsideItsServer_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("programs");
    QTest::addColumn<QString>("serverName");
    QTest::addColumn<QString>("ending");
    QTest::addColumn<int>("status");

    const QStringList pulse{"pulseaudio", "pactl"};
    const QStringList pipewire{"pipewire", "wireplumber", "pipewire-pulse", "dbus-daemon", "pactl"};
    QTest::newRow("PulseAudio, succeeds") << "with-pulse.sh" << pulse << "pulseaudio"
                                          << "exit 0" << 0;
    QTest::newRow("PulseAudio, fails") << "with-pulse.sh" << pulse << "pulseaudio"
                                       << "exit 7" << 7;
    QTest::newRow("PulseAudio, killed") << "with-pulse.sh" << pulse << "pulseaudio"
                                        << "kill -TERM $$" << 143;
    QTest::newRow("PipeWire, succeeds")
        << "with-pipewire.sh" << pipewire << "PulseAudio (on PipeWire"
        << "exit 0" << 0;
    QTest::newRow("PipeWire, killed") << "with-pipewire.sh" << pipewire << "PulseAudio (on PipeWire"
                                      << "kill -TERM $$" << 143;
}

void TestWithPulse::runsTheCommandInsideItsServer()
{
    // The command reaches the server and its null sink; the script returns the command's status
    // and afterwards the server no longer answers and its runtime folder is gone.
    QFETCH(QString, script);
    QFETCH(QStringList, programs);
    QFETCH(QString, serverName);
    QFETCH(QString, ending);
    QFETCH(int, status);
    if (!installed(programs))
        QSKIP(qPrintable("needs " + programs.join(", ")));
    QProcess run;
    run.start(::script(script),
              {"sh", "-c",
               "echo \"$PULSE_SERVER\"; echo \"$XDG_RUNTIME_DIR\"; pactl get-default-sink; "
               "pactl info | sed -n 's/^Server Name: //p'; " +
                   ending});
    QVERIFY(run.waitForFinished(60000));
    const QStringList lines = QString::fromLocal8Bit(run.readAllStandardOutput()).split('\n');
    QVERIFY2(run.exitCode() == status,
             qPrintable(QString("status %1, expected %2; the script said: %3")
                            .arg(run.exitCode())
                            .arg(status)
                            .arg(QString::fromLocal8Bit(run.readAllStandardError()))));
    QVERIFY2(lines.size() >= 4, qPrintable(lines.join('\n')));
    const QString server = lines.at(0);
    QVERIFY2(server.startsWith("unix:"), qPrintable(server));
    QCOMPARE(lines.at(2), QString("karvel_null"));
    QVERIFY2(lines.at(3).startsWith(serverName), qPrintable(lines.at(3)));
    QVERIFY(!QDir(lines.at(1)).exists());

    QProcess after;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PULSE_SERVER", server);
    after.setProcessEnvironment(environment);
    after.start("pactl", {"info"});
    QVERIFY(after.waitForFinished(30000));
    QVERIFY(after.exitCode() != 0);
}

QTEST_GUILESS_MAIN(TestWithPulse)
#include "tst_withpulse.moc"
