#include "platform/media/midisynth.h"

#include "platform/media/decoder.h"
#include "platform/workerthreads.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

namespace {

struct Synth
{
    fluid_settings_t *settings;
    fluid_synth_t *synth;
    int rate;
};

// At most this many idle synthesisers are kept; each holds the SoundFont's samples.
constexpr size_t keptSynths = 2;

// The rate of a load ahead whose output is still being opened.
constexpr int unknownRate = 0;

/** The kept synthesisers and the ones being loaded ahead. */
struct Pool
{
    std::mutex mutex;
    std::condition_variable loaded;
    std::vector<Synth> idle;
    std::vector<int> loadingRates;
    MidiSynth::Loads loads;
};

// Outlives every player, also one destroyed, or a load ahead finishing, while the process exits.
Pool &pool()
{
    static auto *made = new Pool;
    return *made;
}

QString soundFontPath()
{
    for (const char *path :
         {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
          "/usr/share/sounds/sf2/TimGM6mb.sf2"}) {
        if (QFile::exists(QString::fromLatin1(path)))
            return QString::fromLatin1(path);
    }
    return {};
}

void silenceLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
    });
}

Synth createSynth(int rate)
{
    silenceLibrary();
    const QString path = soundFontPath();
    if (path.isEmpty()) {
        throw DecodeError(QCoreApplication::translate(
            "platform::MediaPlayer",
            "no General MIDI sound font is installed (/usr/share/sounds/sf2/default-GM.sf2)"));
    }
    fluid_settings_t *settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", rate);
    fluid_settings_setnum(settings, "synth.gain", 0.6);
    // The player serialises all calls itself.
    fluid_settings_setint(settings, "synth.threadsafe-api", 0);
    {
        Pool &shared = pool();
        const std::lock_guard lock(shared.mutex);
        ++shared.loads.count;
        shared.loads.lastThread = std::this_thread::get_id();
    }
    fluid_synth_t *synth = new_fluid_synth(settings);
    if (!synth ||
        fluid_synth_sfload(synth, QFile::encodeName(path).constData(), 1) == FLUID_FAILED) {
        if (synth)
            delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        throw DecodeError(
            QCoreApplication::translate("platform::MediaPlayer",
                                        "the General MIDI sound font %1 cannot be loaded")
                .arg(path));
    }
    return {settings, synth, rate};
}

/** Takes a kept synthesiser at `rate` out of the pool; false when there is none. */
bool takeIdle(Pool &shared, int rate, Synth &taken)
{
    for (auto it = shared.idle.begin(); it != shared.idle.end(); ++it) {
        if (it->rate == rate) {
            taken = *it;
            shared.idle.erase(it);
            return true;
        }
    }
    return false;
}

bool isLoading(const Pool &shared, int rate)
{
    return std::find(shared.loadingRates.begin(), shared.loadingRates.end(), rate) !=
           shared.loadingRates.end();
}

/** Gives a synthesiser back to the pool, or deletes it when the pool is full. */
void keep(Pool &shared, const Synth &synth)
{
    {
        const std::lock_guard lock(shared.mutex);
        if (shared.idle.size() < keptSynths) {
            shared.idle.push_back(synth);
            return;
        }
    }
    delete_fluid_synth(synth.synth);
    delete_fluid_settings(synth.settings);
}

} // namespace

MidiSynth::MidiSynth(int rate) : m_rate(rate)
{
    Pool &shared = pool();
    {
        std::unique_lock lock(shared.mutex);
        // A load ahead at this rate is waited for rather than made a second time.
        Synth taken{};
        while (!takeIdle(shared, rate, taken) &&
               (isLoading(shared, rate) || isLoading(shared, unknownRate)))
            shared.loaded.wait(lock);
        m_settings = taken.settings;
        m_synth = taken.synth;
    }
    if (!m_synth) {
        const Synth made = createSynth(rate);
        m_settings = made.settings;
        m_synth = made.synth;
    }
    silence();
}

void MidiSynth::silence()
{
    // A reset alone lets the voices ring out; cut them first, and let the cut take effect.
    fluid_synth_all_sounds_off(m_synth, -1);
    float discard[2 * 64];
    fluid_synth_write_float(m_synth, 64, discard, 0, 2, discard, 1, 2);
    fluid_synth_system_reset(m_synth);
}

MidiSynth::~MidiSynth()
{
    fluid_synth_all_sounds_off(m_synth, -1);
    keep(pool(), {m_settings, m_synth, m_rate});
}

void MidiSynth::loadAhead(std::function<int()> rateOf)
{
    Pool &shared = pool();
    {
        const std::lock_guard lock(shared.mutex);
        if (!shared.loadingRates.empty())
            return;
        shared.loadingRates.push_back(unknownRate);
    }
    // Settles the load's entry: its rate once known, or none; every waiting song looks again.
    const auto settle = [&shared](int rate) {
        const std::lock_guard lock(shared.mutex);
        auto entry = std::find(shared.loadingRates.begin(), shared.loadingRates.end(), unknownRate);
        if (rate > 0 && std::none_of(shared.idle.begin(), shared.idle.end(),
                                     [rate](const Synth &idle) { return idle.rate == rate; })) {
            *entry = rate;
        } else {
            shared.loadingRates.erase(entry);
            rate = 0;
        }
        shared.loaded.notify_all();
        return rate;
    };
    const auto done = [&shared](int rate) {
        const std::lock_guard lock(shared.mutex);
        shared.loadingRates.erase(
            std::find(shared.loadingRates.begin(), shared.loadingRates.end(), rate));
        shared.loaded.notify_all();
    };
    try {
        startWorkerThread([rateOf = std::move(rateOf), settle, done] {
            const int rate = settle(rateOf());
            if (rate <= 0)
                return;
            try {
                keep(pool(), createSynth(rate));
            } catch (const DecodeError &) {
                // The song that needs the synthesiser loads it again and reports why it cannot.
            }
            done(rate);
        });
    } catch (const std::system_error &) {
        // No thread to spare: the first MIDI song loads the SoundFont itself.
        settle(0);
    }
}

MidiSynth::Loads MidiSynth::loads()
{
    Pool &shared = pool();
    const std::lock_guard lock(shared.mutex);
    return shared.loads;
}

} // namespace platform
