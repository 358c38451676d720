#pragma once

#include <QProcess>
#include <QString>

/**
 * A JACK server of the test's own: jackd (jackd2) with the dummy driver, so it needs no sound card,
 * under a server name no user's JACK has. start() makes it the one libjack's clients of this
 * process reach (JACK_DEFAULT_SERVER); the server is ended by its pid, and what it left in
 * /dev/shm is removed, also after kill().
 *
 * The names come from a small pool (karvel-test-1 ... karvel-test-6), the first one no other
 * server holds. JACK's registry of servers has 8 places, and a server that is killed keeps its
 * place until a server of the same name starts: names made afresh each run would fill it for good
 * (every jackd then fails with "Too many servers already active"), names from a pool reuse theirs.
 */
class PrivateJackServer
{
public:
    static constexpr int SampleRate = 48000;
    // 21 ms: a cycle that runs late on a busy test machine drops the MIDI it carried, and a long
    // period leaves the cycles room. The benchmark measures at a short one (scripts/with-jack.sh).
    static constexpr int PeriodFrames = 1024;

    static constexpr int PoolSize = 6;

    PrivateJackServer();
    ~PrivateJackServer();
    PrivateJackServer(const PrivateJackServer &) = delete;
    PrivateJackServer &operator=(const PrivateJackServer &) = delete;

    /** Starts jackd and waits (at most 10 s) until a client can connect; false with `error` set. */
    bool start(QString *error);
    /** Ends the server as a crash would (SIGKILL) and waits until it is gone. */
    void kill();
    /** Ends the server with SIGTERM (SIGKILL after 5 s). */
    void stop();

    /** Whether a client can connect to the server now. */
    bool answers() const;
    QString name() const { return m_name; }
    /** Makes this server the one JACK clients of this process reach. */
    void select() const;

private:
    void removeLeftovers() const;
    /** Starts jackd under `name`; false when it ended or did not answer. */
    bool launch(const QString &name, QString *error);

    QString m_name;
    QProcess m_process;
};
