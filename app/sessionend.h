#pragma once

#include "platform/terminationsignals.h"

#include <QObject>
#include <functional>

class QDialog;

/**
 * Ends the program as closing its main window does when the session ends it, so that the main
 * window's destruction handler runs (volume bar to 1, settings written, mixer closed):
 *
 * - SIGTERM (a shutdown), SIGHUP (a logout or a closed terminal) and SIGINT (Ctrl+C) leave every
 *   event loop at once, a modal window's too. A box shown after that (by start-up, or by the
 *   destruction handler) is answered at once, as nobody may be there to see it; its text goes to
 *   the standard error stream.
 * - A session manager's logout asks the program to commit its data first: the settings are
 *   written then, so that they are kept whatever ends the program afterwards; its error goes to
 *   the standard error stream, not to a box. The session manager's Quit then leaves every event
 *   loop as closing the main window does, whatever window is open.
 */
class SessionEnd : public QObject
{
    Q_OBJECT

public:
    explicit SessionEnd(QObject *parent = nullptr);
    ~SessionEnd() override;

    /** What a commit request saves; nothing until it is set. */
    void setCommitData(std::function<void()> commit) { m_commit = std::move(commit); }

    /** True once a signal has ended the session: the main loop is then left or not entered. */
    bool ended() const { return m_ended; }

    /** True when an error box was answered unseen after the session ended. */
    bool errorUnseen() const { return m_errorUnseen; }

    /** Ends the session as a signal does. */
    void end();

    /** Saves what a logout must not lose, as the session manager's commit request does. */
    void commitData();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void dismiss(QDialog *dialog);
    static void report(const QString &text);

    platform::TerminationSignals m_signals;
    std::function<void()> m_commit;
    bool m_ended = false;
    bool m_errorUnseen = false;
};
