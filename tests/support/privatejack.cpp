#include "support/privatejack.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTest>
#include <atomic>
#include <jack/jack.h>
#include <signal.h>
#include <sys/prctl.h>

namespace {

/** libjack complains on stderr of every server that does not answer: the probe expects that. */
void quietJack()
{
    jack_set_error_function([](const char *) {});
    jack_set_info_function([](const char *) {});
}

} // namespace

PrivateJackServer::PrivateJackServer()
{
    quietJack();
}

PrivateJackServer::~PrivateJackServer()
{
    stop();
}

bool PrivateJackServer::start(QString *error)
{
    // A server started again keeps its name, as a restarted server does for its clients.
    if (!m_name.isEmpty())
        return launch(m_name, error);
    for (int slot = 1; slot <= PoolSize; ++slot) {
        m_name = QStringLiteral("karvel-test-%1").arg(slot);
        if (!answers() && launch(m_name, error))
            return true;
    }
    m_name.clear();
    *error = QStringLiteral("no server name of the pool was free: ") + *error;
    return false;
}

bool PrivateJackServer::launch(const QString &name, QString *error)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No D-Bus device reservation: the dummy driver holds no device, and there may be no bus.
    environment.insert(QStringLiteral("JACK_NO_AUDIO_RESERVATION"), QStringLiteral("1"));
    environment.remove(QStringLiteral("JACK_DEFAULT_SERVER"));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // A test that crashes takes its server with it, instead of leaving it to hold a JACK slot.
    m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // -r: no real-time scheduling, which a test machine may not grant. -S: synchronous mode, in
    // which a cycle waits for a client that runs late on a busy machine instead of going on
    // without it (and dropping the MIDI that client had not read yet); -t: for up to 5 s.
    m_process.start(QStringLiteral("jackd"),
                    {QStringLiteral("-r"), QStringLiteral("-S"), QStringLiteral("-t"),
                     QStringLiteral("5000"), QStringLiteral("-n"), name, QStringLiteral("-d"),
                     QStringLiteral("dummy"), QStringLiteral("-r"), QString::number(SampleRate),
                     QStringLiteral("-p"), QString::number(PeriodFrames)});
    if (!m_process.waitForStarted(5000)) {
        *error = QStringLiteral("jackd did not start: %1").arg(m_process.errorString());
        return false;
    }
    const QDeadlineTimer deadline(10000);
    // Another process's server of the same name may answer while ours fails: ours must run.
    while (!answers() || m_process.state() != QProcess::Running) {
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired()) {
            *error = QStringLiteral("jackd did not answer: %1")
                         .arg(QString::fromLocal8Bit(m_process.readAll()));
            stop();
            return false;
        }
        QTest::qWait(20);
    }
    select();
    return true;
}

void PrivateJackServer::kill()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    removeLeftovers();
}

void PrivateJackServer::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    removeLeftovers();
}

bool PrivateJackServer::answers() const
{
    jack_status_t status{};
    const QByteArray name = m_name.toUtf8();
    jack_client_t *client = jack_client_open(
        "probe", JackOptions(JackNoStartServer | JackServerName), &status, name.constData());
    if (client == nullptr)
        return false;
    jack_client_close(client);
    return true;
}

void PrivateJackServer::select() const
{
    qputenv("JACK_DEFAULT_SERVER", m_name.toUtf8());
}

void PrivateJackServer::removeLeftovers() const
{
    // The server's socket folder and semaphores carry its name; a killed server leaves them.
    QDir shm(QStringLiteral("/dev/shm"));
    const QString marker = QLatin1Char('_') + m_name + QLatin1Char('_');
    for (const QFileInfo &entry :
         shm.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        if (!entry.fileName().contains(marker))
            continue;
        if (entry.isDir())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
}
