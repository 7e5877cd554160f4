// The audio mixer. Its state follows the game clock: a play ends when the sound's
// length (times its plays) has passed on the clock, never when looping without end; the
// completion callback then runs through the scheduler, and playing() answers from that
// state. So the headless game and the windowed game agree. In the window the same calls
// also drive the backend (SDL_mixer) so the player hears it; headless there is none.
//
// Channels: the fixed bank is numbered 1 to 32 as the game's channel plan addresses
// them; 0 means "any free channel", chosen from the silent channels above 32 (never
// from a fixed number, whatever the reservations say). Weapon channels (1, 2, 3, ... without end)
// live in a bank of their own, so a weapon never cuts the jet, the music or the fixed
// effect channels.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "clock.h"

namespace eng {

struct SoundId {
    int index = 0;  // 0 = none
    explicit operator bool() const { return index != 0; }
};

enum class Bank { Fixed, Weapon };

struct Channel {
    Bank bank = Bank::Fixed;
    int n = 0;  // fixed: 0 = any free, 1..; weapon: 1..
    bool operator<(const Channel& o) const { return bank != o.bank ? bank < o.bank : n < o.n; }
    bool operator==(const Channel& o) const { return bank == o.bank && n == o.n; }
};
inline Channel fixed_channel(int n) { return Channel{Bank::Fixed, n}; }
inline Channel weapon_channel(int n) { return Channel{Bank::Weapon, n}; }

// What the mixer asks of the device. All calls come on the game thread.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Length in ms of a sound file, or < 0 when it cannot be read. Called once per load.
    virtual double load(int index, const std::string& path) = 0;
    virtual void play(int index, Channel ch, int loops, double volume) = 0;
    virtual void stop(Channel ch) = 0;
    virtual void fade_out(Channel ch, double ms) = 0;
    virtual void set_volume(Channel ch, double v) = 0;
    virtual void unload_all() = 0;
};

// What the game plays from an Ogg Vorbis file. A header that claims anything else is a
// damaged file: the decoders believe it (a rate of 1 Hz makes the resampled output grow
// without bound), so start-up refuses it, naming the file.
constexpr long kOggMinRate = 8000, kOggMaxRate = 192000;  // Hz
constexpr int kOggMaxChannels = 8;                        // what SDL's converters take
constexpr double kOggMaxSeconds = 600;                    // the longest tune is under a minute
// Empty when a stream's rate, channel count and length (seconds; < 0 unknown) are within
// the bounds above; otherwise what is wrong.
std::string ogg_header_fault(long rate, int channels, double seconds);

// Length in ms of an Ogg Vorbis file, read from its headers without decoding it; < 0
// when the file cannot be opened as Ogg Vorbis or its header is out of bounds
// (ogg_header_fault). The headless mixer takes its lengths from here; a backend that
// returns the same keeps the window and headless in step.
double ogg_length_ms(const std::string& path);

// Whether the game's sound could start. False only once the window's audio driver or its
// device failed to open: the game then plays silently (said once on stderr) and a settings
// screen can show the player "sound unavailable". True headless (no device is asked for)
// and before the backend has started. Set by the backend; read on the game thread.
bool audio_available();
// What failed, for a line the player reads (SDL's message); empty while available.
const std::string& audio_unavailable_reason();
// The backend's report: `why` empty when the sound started.
void audio_report(const std::string& why);

struct SoundLogEntry {
    double t;
    std::string file;
    int channel;  // as the game asked for it (0 = any free); a weapon channel's own number
    int loops;
};

class Mixer {
public:
    static constexpr int kFixedChannels = 32;
    // For channel 0: 33..96. A whole game by the built-in player, in any village at either
    // speed, never has them all playing (the free-bank test counts it over a game).
    static constexpr int kFreeChannels = 64;

    explicit Mixer(Scheduler& s) : sched_(s) {}

    void set_backend(AudioBackend* b) { backend_ = b; }  // not owned; nullptr = silent

    // Loads a sound whole. `path` is the full path; `file` the name logged. Returns none
    // (index 0) when it cannot be read; the caller decides whether that is fatal.
    SoundId load(const std::string& path, const std::string& file);
    double length(SoundId s) const;
    const std::string& file(SoundId s) const;

    // Plays `s` on `ch`. loops: 0 plays once, N plays N + 1 times, -1 (or less) endless.
    // A play on a channel that is playing replaces it, as in SDL_mixer: the old play
    // ends at that moment and its completion callback runs then, before the new play
    // starts (what that callback itself starts on the same channel is replaced without
    // one). Channel 0 takes the lowest silent channel of 33..96 and never one that is
    // playing (so never a loop's, nor one the game holds to stop later); with none
    // silent a sound played once does not play, as SDL_mixer's Mix_PlayChannel(-1, ...)
    // does, and is logged as dropped; an endless loop (the rain) takes the channel of the
    // one-shot that would end soonest instead, so a loop is never the one left out.
    // The completion callback runs through the scheduler when the play ends by itself
    // or by a fade, and at a replacement; never on stop.
    // Returns the channel number used (the chosen one for 0), 0 when nothing played
    // (sound none, weapon channel 0, a fixed number above 96, no silent channel for 0).
    int play(SoundId s, Channel ch, int loops = 0, std::function<void()> on_complete = {});
    void stop(Channel ch);  // harmless on a silent channel or 0
    // The play ends after ms (or at its own end, when that comes first).
    void fade_out(Channel ch, double ms);
    void set_volume(Channel ch, double v);  // clamped to 0..1; ignored for channel 0
    double volume(Channel ch) const;        // 1 unless set

    // The player's two volume controls, 0..1, over the channel volumes above: the fixed
    // channels named music carry the music gain, every other channel the effects gain. The
    // backend hears volume x gain; the game's own volumes (volume()) never change by it.
    // A change reaches the sounds that are playing at once. Kept through reset().
    void set_music_channels(std::vector<int> fixed) { music_channels_ = std::move(fixed); }
    void set_gains(double music, double effects);
    double music_gain() const { return music_gain_; }
    double effects_gain() const { return effects_gain_; }
    // What the backend is told for `ch`: volume(ch) times its gain.
    double heard_volume(Channel ch) const;
    bool playing(Channel ch) const;
    // Reserve requests are recorded (the last wins, as SDL_mixer does); channel 0 never
    // picks a fixed number anyway.
    void reserve(int n) { reserved_ = n < 0 ? 0 : n; }
    int reserved() const { return reserved_; }

    // Fixed channels that are playing, ascending.
    std::vector<int> playing_fixed() const;

    // Sounds started since the last take_log, in order, kept only while logging is on
    // (a driver script that may ask for them is attached); otherwise a long game would keep
    // every play forever. Even then at most kMaxLog are kept, the latest (said once on
    // stderr when older ones go).
    static constexpr std::size_t kMaxLog = std::size_t(1) << 16;
    void set_logging(bool on) {
        logging_ = on;
        if (!on) log_.clear(), dropped_.clear();
    }
    bool logging() const { return logging_; }
    std::vector<SoundLogEntry> take_log();
    // Plays on channel 0 that found every free channel playing, since the last call; kept
    // like the log, only while logging is on.
    std::vector<SoundLogEntry> take_dropped();

    void reset();  // stop everything and forget loaded sounds

private:
    struct Play {
        SoundId sound;
        TimerId end;          // none when endless
        uint32_t serial = 0;  // start order; ties the end timer to its play
        std::function<void()> on_complete;
    };
    struct Sound {
        std::string file;
        double length = 0;
    };
    Scheduler& sched_;
    AudioBackend* backend_ = nullptr;
    std::vector<Sound> sounds_{1};
    std::map<Channel, Play> plays_;
    // Nodes of plays_ that ended, kept for the next play so that a play allocates nothing
    // (a village plays some 15 000 sounds); never more than plays_ ever held at once.
    std::vector<std::map<Channel, Play>::node_type> spare_;
    std::map<Channel, double> volumes_;
    std::deque<SoundLogEntry> log_, dropped_;
    bool logging_ = false;
    bool log_cut_said_ = false;
    int reserved_ = 0;
    uint32_t next_serial_ = 1;
    std::vector<int> music_channels_;
    double music_gain_ = 1, effects_gain_ = 1;

    bool valid(SoundId s) const { return s.index > 0 && s.index < int(sounds_.size()); }
    int choose_free() const;
    int free_for_loop();  // the free channel of the one-shot ending soonest, ended now; 0 none
    void log_play(SoundLogEntry e);
    void end_at(Channel ch, Play& p, double ms);
    void finish(int32_t code, uint32_t serial);
    void end_now(Channel ch);  // ends a play that is being replaced, running its callback
    void drop(Channel ch);     // forgets a play without its callback
    void forget(std::map<Channel, Play>::iterator it);  // erases, keeping the node
    Play& add(Channel ch);                              // a new play on a silent channel
};

}  // namespace eng
