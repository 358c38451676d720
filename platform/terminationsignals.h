#pragma once

#include <QObject>
#include <csignal>

class QSocketNotifier;

namespace platform {

/**
 * SIGTERM, SIGHUP and SIGINT delivered to the event loop. While an object lives, these signals no
 * longer end the process on the spot: the signal handler only writes the signal's number into a
 * pipe, and the event loop that reads it (the main one or a modal window's) emits `received` on
 * the GUI thread, where the program can end as it does when its window closes. One object at a
 * time; the signals' earlier handling comes back when it is destroyed.
 */
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    /** False when the signals could not be caught (no pipe): they then keep their old handling. */
    bool catching() const { return m_notifier != nullptr; }

signals:
    void received(int signal);

private:
    void readSignals();

    int m_pipe[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
    struct sigaction m_previous[3] = {};
};

} // namespace platform
