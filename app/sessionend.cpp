#include "app/sessionend.h"

#include "platform/platformerror.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSessionManager>
#include <cstdio>

SessionEnd::SessionEnd(QObject *parent) : QObject(parent)
{
    connect(&m_signals, &platform::TerminationSignals::received, this, [this] { end(); });
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // Direct: the session manager waits for the answer within this call.
        connect(
            application, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager &) { commitData(); }, Qt::DirectConnection);
    }
    QCoreApplication::instance()->installEventFilter(this);
}

SessionEnd::~SessionEnd()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void SessionEnd::end()
{
    if (m_ended)
        return;
    m_ended = true;
    // Leaves the main loop and every modal window's loop; nothing when the main loop does not run
    // yet.
    QCoreApplication::exit(0);
    // Start-up may be inside a box of its own, before the main loop runs.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(window);
        if (dialog && dialog->isVisible())
            dismiss(dialog);
    }
}

void SessionEnd::commitData()
{
    if (!m_commit)
        return;
    try {
        m_commit();
    } catch (const platform::PlatformError &error) {
        report(error.text());
    } catch (const std::exception &error) {
        report(QString::fromUtf8(error.what()));
    }
}

bool SessionEnd::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
        // The toolkit would first ask every window to close, and one that refuses would keep the
        // program running; the program ends whatever window is open.
        QCoreApplication::exit(0);
        return true;
    }
    if (m_ended && event->type() == QEvent::Show) {
        if (auto *dialog = qobject_cast<QDialog *>(watched); dialog && dialog->isWindow())
            dismiss(dialog);
    }
    return QObject::eventFilter(watched, event);
}

void SessionEnd::dismiss(QDialog *dialog)
{
    if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
        report(box->text());
        if (box->icon() == QMessageBox::Critical)
            m_errorUnseen = true;
    }
    // Queued: the dialog's own loop, about to run or running, answers it.
    QMetaObject::invokeMethod(
        dialog,
        [guarded = QPointer<QDialog>(dialog)] {
            if (guarded)
                guarded->done(QDialog::Rejected);
        },
        Qt::QueuedConnection);
}

void SessionEnd::report(const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                 text.toLocal8Bit().constData());
    std::fflush(stderr);
}
