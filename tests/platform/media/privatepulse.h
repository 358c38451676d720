#pragma once

// A PulseAudio server of a test's own, with a null sink, which the test can kill, stop, resume and
// start again on the same socket: the sound server a user's desktop may lose or hang.

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

class PrivatePulse
{
public:
    PrivatePulse()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("pulse"));
        QDir(m_dir.path()).mkpath(QStringLiteral("state"));
        QFile client(m_dir.filePath(QStringLiteral("client.conf")));
        if (client.open(QIODevice::WriteOnly))
            client.write("autospawn = no\n");
    }
    ~PrivatePulse() { kill(); }

    static bool available()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() &&
               !QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty();
    }

    QString socket() const { return m_dir.filePath(QStringLiteral("pulse/native")); }

    /** What a client needs to reach this server and no other. */
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket());
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir.filePath(QStringLiteral("pulse")));
        env.insert(QStringLiteral("PULSE_STATE_PATH"), m_dir.filePath(QStringLiteral("state")));
        env.insert(QStringLiteral("PULSE_COOKIE"), m_dir.filePath(QStringLiteral("cookie")));
        env.insert(QStringLiteral("PULSE_CLIENTCONFIG"),
                   m_dir.filePath(QStringLiteral("client.conf")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        env.remove(QStringLiteral("PULSE_SINK"));
        return env;
    }

    /** Points this process's own sound clients at the server. */
    void exportEnvironment() const
    {
        const QProcessEnvironment env = environment();
        for (const QString &name : env.keys()) {
            if (name.startsWith(QLatin1String("PULSE_")) ||
                name == QLatin1String("XDG_RUNTIME_DIR"))
                qputenv(name.toLocal8Bit(), env.value(name).toLocal8Bit());
        }
        qunsetenv("PULSE_SINK");
    }

    /** Starts the server and waits, up to 10 s, until it answers. */
    bool start()
    {
        m_server.setProcessEnvironment(environment());
        m_server.setProgram(QStringLiteral("pulseaudio"));
        m_server.setArguments(
            {"-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "--use-pid-file=no",
             "--system=no", "--realtime=no", "--high-priority=no", "--log-level=error",
             "--load=module-native-protocol-unix socket=" + socket() +
                 " auth-anonymous=1 auth-cookie=" + m_dir.filePath(QStringLiteral("cookie")),
             "--load=module-null-sink sink_name=karvel_test rate=48000 channels=2"});
        m_server.setStandardInputFile(QProcess::nullDevice());
        m_server.setStandardOutputFile(QProcess::nullDevice());
        m_server.setStandardErrorFile(QProcess::nullDevice());
        m_server.start();
        if (!m_server.waitForStarted(10000))
            return false;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000) {
            if (pactl({"info"}).has_value())
                return true;
            if (m_server.state() == QProcess::NotRunning)
                return false;
            QTest::qWait(20);
        }
        return false;
    }

    void kill()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_server.processId()), SIGCONT);
        m_server.kill();
        m_server.waitForFinished(10000);
    }
    void pause() { ::kill(pid_t(m_server.processId()), SIGSTOP); }
    void resume() { ::kill(pid_t(m_server.processId()), SIGCONT); }

    /** The streams the server plays now (`pactl list short sink-inputs`), one a line. */
    QStringList sinkInputs() const
    {
        const auto out = pactl({"list", "short", "sink-inputs"});
        return out ? out->split(u'\n', Qt::SkipEmptyParts) : QStringList();
    }

private:
    std::optional<QString> pactl(const QStringList &arguments) const
    {
        QProcess run;
        run.setProcessEnvironment(environment());
        run.start(QStringLiteral("pactl"), arguments);
        if (!run.waitForFinished(5000)) {
            run.kill();
            run.waitForFinished();
            return std::nullopt;
        }
        if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
            return std::nullopt;
        return QString::fromLocal8Bit(run.readAllStandardOutput());
    }

    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/karvel-pa-XXXXXX")};
    QProcess m_server;
};
