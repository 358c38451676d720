#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <memory>
#include <stdexcept>

namespace platform {

/** What a back end reports, each call from a thread of its own (never the owner's). */
class MidiSink
{
public:
    virtual ~MidiSink() = default;
    /** One complete message, on the library's input thread; must not block. */
    virtual void bytes(const unsigned char *data, std::size_t size) = 0;
    /** The sources now connected to the input, after a plug, an unplug or a connection by hand. */
    virtual void sourcesFound(const QStringList &sources) = 0;
    /** The MIDI system went away (a JACK server that stopped); nothing more will arrive. */
    virtual void lost(const QString &why) = 0;
};

/** Why a back end could not be opened, in words for the user. */
class MidiOpenError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/**
 * One open MIDI input of one MIDI system: an input port named after the program, its library's
 * reader and a watcher that connects the hardware sources as they appear. Destroying it closes
 * everything; that may wait on the MIDI system, so the owner does it off its own thread.
 */
class MidiBackend
{
public:
    virtual ~MidiBackend() = default;
    /** The input port as other programs show it ("Karvel:Karvel", "Karvel 128:0"). */
    virtual QString portName() const = 0;
};

/** Opens the ALSA sequencer input; throws MidiOpenError. */
std::unique_ptr<MidiBackend> openAlsaSequencerInput(const QString &name, MidiSink &sink);
/** Opens the JACK MIDI input on the server JACK's environment selects; throws MidiOpenError. */
std::unique_ptr<MidiBackend> openJackInput(const QString &name, MidiSink &sink);

} // namespace platform
