#include "platform/midi/midiinput.h"

#include "platform/midi/midibackend.h"
#include "platform/midi/midibytes.h"
#include "platform/midi/midihandover.h"
#include "platform/workerthreads.h"

#include <QSocketNotifier>
#include <atomic>
#include <mutex>
#include <system_error>
#include <utility>

namespace platform {

/**
 * One opening of the input: the back end, and what its threads hand to the owner. The back end's
 * threads and the thread that closes it hold it too, so it outlives every call they make into it.
 */
struct MidiInput::Session final : MidiSink
{
    MidiHandover handover;

    std::mutex mutex;
    std::unique_ptr<MidiBackend> backend;
    bool openDone = false;
    bool abandoned = false; // the owner let it go: whoever holds the back end closes it
    Backend used = Backend::Automatic;
    QString error;
    QStringList sources;
    bool sourcesDirty = false;
    bool isLost = false;
    QString lostWhy;

    void bytes(const unsigned char *data, std::size_t size) override
    {
        if (const std::optional<MidiMessage> message = decodeMidiMessage(data, size))
            handover.push(*message);
    }

    void sourcesFound(const QStringList &found) override
    {
        {
            std::lock_guard lock(mutex);
            sources = found;
            sourcesDirty = true;
        }
        handover.notify();
    }

    void lost(const QString &why) override
    {
        {
            std::lock_guard lock(mutex);
            isLost = true;
            lostWhy = why;
        }
        handover.notify();
    }
};

namespace {

std::atomic<int> closing{0};

/** Opens the back end asked for, or for Automatic the ALSA sequencer and else JACK. */
template <typename SessionType, typename BackendKind>
void openSession(SessionType &session, BackendKind requested, const QString &name)
{
    std::unique_ptr<MidiBackend> backend;
    BackendKind used = requested;
    QStringList reasons;
    const auto attempt = [&](BackendKind which, auto open) {
        if (backend)
            return;
        try {
            backend = open(name, session);
            used = which;
        } catch (const std::exception &error) {
            reasons.append(QString::fromUtf8(error.what()));
        }
    };
    if (requested != BackendKind::Jack)
        attempt(BackendKind::AlsaSequencer, &openAlsaSequencerInput);
    if (requested != BackendKind::AlsaSequencer)
        attempt(BackendKind::Jack, &openJackInput);
    {
        std::lock_guard lock(session.mutex);
        if (!session.abandoned) {
            session.backend = std::move(backend);
            session.used = used;
            session.error = reasons.join(QStringLiteral("; "));
            session.openDone = true;
        }
    }
    backend.reset(); // the owner closed the input meanwhile
    session.handover.notify();
}

} // namespace

MidiInput::MidiInput(const QString &name, QObject *parent) : QObject(parent), m_name(name)
{
    qRegisterMetaType<platform::MidiMessage>();
    m_retry.setSingleShot(true);
    m_retry.setInterval(RetryMilliseconds);
    connect(&m_retry, &QTimer::timeout, this, [this] {
        if (backendsClosing() > 0)
            m_retry.start();
        else
            start(m_requested, true);
    });
}

MidiInput::~MidiInput()
{
    m_retry.stop();
    release();
}

void MidiInput::open(Backend backend)
{
    m_requested = backend;
    m_retry.stop();
    release();
    setState(State::Opening, tr("Opening the MIDI input"));
    start(backend, false);
}

void MidiInput::close()
{
    m_retry.stop();
    release();
    m_backend = Backend::Automatic;
    m_portName.clear();
    if (!m_sources.isEmpty()) {
        m_sources.clear();
        emit sourcesChanged(m_sources);
    }
    setState(State::Closed, QString());
}

quint64 MidiInput::dropped() const
{
    return m_session ? m_session->handover.dropped() : 0;
}

void MidiInput::start(Backend backend, bool retry)
{
    release();
    std::shared_ptr<Session> session;
    try {
        session = std::make_shared<Session>();
    } catch (const std::system_error &error) {
        setState(State::Unavailable, tr("No MIDI input: %1").arg(QString::fromUtf8(error.what())));
        return;
    }
    m_session = session;
    m_retrying = retry;
    m_awaitingOpen = true;
    m_notifier =
        new QSocketNotifier(session->handover.wakeDescriptor(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &MidiInput::deliver);
    const QString name = m_name;
    try {
        startWorkerThread([session, backend, name] { openSession(*session, backend, name); });
    } catch (const std::system_error &) {
        openSession(*session, backend, name);
    }
}

void MidiInput::opened(const std::shared_ptr<Session> &session)
{
    QString error;
    QString port;
    Backend used = Backend::Automatic;
    bool open = false;
    {
        std::lock_guard lock(session->mutex);
        open = session->backend != nullptr;
        error = session->error;
        used = session->used;
        if (open)
            port = session->backend->portName();
    }
    if (open) {
        m_backend = used;
        m_portName = port;
        setState(State::Open, used == Backend::AlsaSequencer
                                  ? tr("MIDI input %1 on the ALSA sequencer").arg(port)
                                  : tr("JACK MIDI input %1").arg(port));
        return;
    }
    release();
    if (m_retrying) {
        m_retry.start();
        return;
    }
    setState(State::Unavailable, tr("No MIDI input: %1").arg(error));
}

void MidiInput::deliver()
{
    const std::shared_ptr<Session> session = m_session;
    if (!session)
        return;
    session->handover.acknowledge();
    if (m_awaitingOpen) {
        {
            std::lock_guard lock(session->mutex);
            if (!session->openDone)
                return;
        }
        m_awaitingOpen = false;
        opened(session);
        if (m_session != session)
            return;
    }

    MidiMessage message;
    for (int count = 0; count < BatchSize && session->handover.pop(message); ++count) {
        emit received(message);
        if (m_session != session) // a receiver closed or reopened the input
            return;
    }
    // The rest of a burst waits for the next turn, after the window's own events.
    if (!session->handover.empty())
        session->handover.notify();

    QStringList sources;
    bool sourcesDirty = false;
    bool lost = false;
    QString why;
    {
        std::lock_guard lock(session->mutex);
        sourcesDirty = std::exchange(session->sourcesDirty, false);
        sources = session->sources;
        lost = session->isLost;
        why = session->lostWhy;
    }
    if (lost) {
        release();
        m_portName.clear();
        sources.clear();
        sourcesDirty = true;
    }
    if (sourcesDirty && sources != m_sources) {
        m_sources = sources;
        emit sourcesChanged(m_sources);
    }
    if (lost) {
        setState(State::Lost, tr("No MIDI input: %1; trying again").arg(why));
        m_retry.start();
    }
}

void MidiInput::release()
{
    // release() runs inside the notifier's own signal when a receiver closes the input, or when
    // the input finds itself lost: the notifier is deleted once that signal has returned.
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    m_awaitingOpen = false;
    const std::shared_ptr<Session> session = std::move(m_session);
    if (!session)
        return;
    std::shared_ptr<MidiBackend> backend;
    {
        std::lock_guard lock(session->mutex);
        session->abandoned = true;
        backend = std::move(session->backend);
    }
    if (!backend)
        return;
    // Closing waits on the MIDI system, which may hang (a JACK server that stopped answering).
    closing.fetch_add(1);
    try {
        startWorkerThread([session, backend = std::move(backend)]() mutable {
            backend.reset();
            closing.fetch_sub(1);
        });
    } catch (const std::system_error &) {
        backend.reset();
        closing.fetch_sub(1);
    }
}

int MidiInput::backendsClosing()
{
    return closing.load();
}

void MidiInput::setState(State state, const QString &text)
{
    if (state == m_state && text == m_text)
        return;
    m_state = state;
    m_text = text;
    emit stateChanged(state);
}

} // namespace platform
