// Index of this file:
// [SECTION] Sounds
// [SECTION] Plays

#include "audio.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

#define OV_EXCLUDE_STATIC_CALLBACKS  // vorbisfile.h would define unused statics
#include <vorbis/vorbisfile.h>

#include "device.h"
#include "engine.h"

namespace eng {

namespace {

// The free channels follow straight on from the fixed ones, so this is also the highest fixed-bank
// number that play() accepts.
constexpr int kLastChannel = Mixer::kFixedChannels + Mixer::kFreeChannels;  // 96

// A channel in one int, so an end timer's callback stays small enough to need no
// allocation: fixed channels positive, weapon channels negative.
int32_t encode(Channel ch) { return ch.bank == Bank::Weapon ? -ch.n : ch.n; }
Channel decode(int32_t code) { return code < 0 ? weapon_channel(-code) : fixed_channel(code); }

// file() returns a reference, so an invalid id needs a string that outlives the call.
const std::string kNoFile;

}  // namespace

namespace {
std::string& unavailable_reason() {
    static std::string* why = new std::string;  // read by whatever outlives main
    return *why;
}
}  // namespace

bool audio_available() { return unavailable_reason().empty(); }
const std::string& audio_unavailable_reason() { return unavailable_reason(); }
void audio_report(const std::string& why) { unavailable_reason() = why; }

std::string ogg_header_fault(long rate, int channels, double seconds) {
    if (rate < kOggMinRate || rate > kOggMaxRate)
        return "a sample rate of " + std::to_string(rate) + " Hz (" + std::to_string(kOggMinRate) + " to " +
               std::to_string(kOggMaxRate) + " play)";
    if (channels < 1 || channels > kOggMaxChannels)
        return std::to_string(channels) + " channels (1 to " + std::to_string(kOggMaxChannels) + " play)";
    // Written as a negated test so that NaN is refused along with the negative code ov_time_total
    // gives for an unseekable stream.
    if (!(seconds >= 0)) return "no length in its headers";
    if (seconds > kOggMaxSeconds)
        return "a length of " + std::to_string(static_cast<long long>(seconds)) + " s (at most " +
               std::to_string(static_cast<int>(kOggMaxSeconds)) + " s play)";
    return "";
}

// On 0 the caller owns vf and must ov_clear it; on any other code vf holds nothing to clear. A
// failure in ov_open itself shows only in the code, since it adds no text to why.
int open_ogg(const std::string& path, OggVorbis_File& vf, std::string& why) {
    why.clear();
    std::FILE* f = Device::open_regular(path, why);
    if (!f) return OV_EREAD;
    const int rc = ov_open(f, &vf, nullptr, 0);
    if (rc != 0) std::fclose(f);  // on success it is vf's, closed by ov_clear
    return rc;
}

double ogg_length_ms(const std::string& path) {
    OggVorbis_File vf;
    std::string why;
    if (open_ogg(path, vf, why) != 0) return -1;
    const vorbis_info* vi = ov_info(&vf, -1);
    const double seconds = ov_time_total(&vf, -1);
    // vi points into vf, so its fields have to be read before ov_clear.
    const bool playable = vi && ogg_header_fault(vi->rate, vi->channels, seconds).empty();
    ov_clear(&vf);
    return playable ? seconds * 1000.0 : -1;
}

// ============================================================================================
// [SECTION] Sounds
// ============================================================================================

SoundId Mixer::load(const std::string& path, const std::string& file) {
    // The index is the slot the sound will take. A failed load adds nothing, so the next load is
    // given the same index.
    const int index = static_cast<int>(sounds_.size());
    const double len = backend_ ? backend_->load(index, path) : ogg_length_ms(path);
    if (!(len >= 0)) {
        log_error("audio", "cannot load " + path);
        return SoundId{};
    }
    sounds_.push_back(Sound{file, len});
    return SoundId{index};
}

double Mixer::length(SoundId s) const { return valid(s) ? sounds_[s.index].length : 0; }

// The reference points into sounds_, so a later load() or reset() can invalidate it.
const std::string& Mixer::file(SoundId s) const { return valid(s) ? sounds_[s.index].file : kNoFile; }

// ============================================================================================
// [SECTION] Plays
// ============================================================================================

// 0 when every free channel is playing.
int Mixer::choose_free() const {
    for (int n = kFixedChannels + 1; n <= kLastChannel; ++n)
        if (!plays_.count(fixed_channel(n))) return n;
    return 0;
}

int Mixer::free_for_loop() {
    int best = 0;
    double soonest = 0;
    for (int n = kFixedChannels + 1; n <= kLastChannel; ++n) {
        auto it = plays_.find(fixed_channel(n));
        if (it == plays_.end() || !it->second.end) continue;  // silent, or a loop
        const double left = sched_.remaining(it->second.end);
        // The test on best lets the first candidate in, as soonest starts at 0. The strict
        // comparison gives a tie to the lowest channel: with 300, 120 and 120 ms left on 40, 41
        // and 42, 41 is taken.
        if (best == 0 || left < soonest) best = n, soonest = left;
    }
    if (best == 0) return 0;
    end_now(fixed_channel(best));
    if (backend_) backend_->stop(fixed_channel(best));
    return best;
}

int Mixer::play(SoundId s, Channel ch, int loops, std::function<void()> on_complete) {
    if (!valid(s)) return 0;
    // Only the fixed bank has an "any" channel; weapon channel 0 fails the range check below and
    // plays nothing.
    const bool any = ch.bank == Bank::Fixed && ch.n == 0;
    if (!any && (ch.n < 1 || (ch.bank == Bank::Fixed && ch.n > kLastChannel))) {
        assert(ch.n >= 0 && "a negative channel number");
        return 0;
    }
    if (loops < -1) loops = -1;
    Channel use = any ? fixed_channel(choose_free()) : ch;
    if (use.n == 0 && loops == -1) use = fixed_channel(free_for_loop());
    if (use.n == 0) {  // every free channel is playing
        // Once kMaxLog entries are held, further drops go unrecorded until the list is taken, so
        // this list keeps the earliest where the play log keeps the latest.
        if (logging_ && dropped_.size() < kMaxLog)
            dropped_.push_back(SoundLogEntry{sched_.now(), sounds_[s.index].file, ch.n, loops});
        return 0;
    }

    end_now(use);
    // The callback run by end_now may have started a sound on this same channel. That play is
    // discarded here without its callback, because add() needs the channel silent.
    drop(use);
    if (logging_) log_play(SoundLogEntry{sched_.now(), sounds_[s.index].file, ch.n, loops});
    Play& p = add(use);
    p.sound = s;
    p.serial = next_serial_++;
    p.on_complete = std::move(on_complete);
    // A 2000 ms sound with loops 2 plays three times and ends after 6000 ms. An endless play gets
    // no timer, which is how free_for_loop recognises it.
    if (loops != -1) end_at(use, p, sounds_[s.index].length * (loops + 1));
    if (backend_) backend_->play(s.index, use, loops, heard_volume(use));
    return use.n;
}

// Clearing the Play releases whatever its callback captured while the node waits in spare_.
// Callers that still need the callback must move it out first.
void Mixer::forget(std::map<Channel, Play>::iterator it) {
    auto node = plays_.extract(it);
    node.mapped() = Play{};
    spare_.push_back(std::move(node));
}

Mixer::Play& Mixer::add(Channel ch) {
    if (spare_.empty()) return plays_[ch];
    auto node = std::move(spare_.back());
    spare_.pop_back();
    // A key may be changed only while its node is outside the map. If the channel were already in
    // plays_, insert would hand back the old play instead of this one.
    node.key() = ch;
    return plays_.insert(std::move(node)).position->second;
}

void Mixer::end_at(Channel ch, Play& p, double ms) {
    sched_.cancel(p.end);
    const int32_t code = encode(ch);
    const uint32_t serial = p.serial;
    p.end = sched_.after(ms, [this, code, serial] { finish(code, serial); });
}

void Mixer::finish(int32_t code, uint32_t serial) {
    auto it = plays_.find(decode(code));
    // The channel may have been given to a newer play; a serial that differs means this timer
    // belongs to an earlier one.
    if (it == plays_.end() || it->second.serial != serial) return;
    std::function<void()> cb = std::move(it->second.on_complete);
    // The play is removed before its callback runs, so the callback sees the channel silent and
    // may start a sound on it.
    forget(it);
    if (cb) cb();
}

void Mixer::end_now(Channel ch) {
    auto it = plays_.find(ch);
    if (it == plays_.end()) return;
    sched_.cancel(it->second.end);
    std::function<void()> cb = std::move(it->second.on_complete);
    forget(it);
    if (cb) cb();
}

void Mixer::drop(Channel ch) {
    auto it = plays_.find(ch);
    if (it == plays_.end()) return;
    sched_.cancel(it->second.end);
    forget(it);
}

void Mixer::stop(Channel ch) {
    if (ch.n <= 0) return;
    drop(ch);
    if (backend_) backend_->stop(ch);
}

void Mixer::fade_out(Channel ch, double ms) {
    if (ch.n <= 0) return;
    if (ms < 0) ms = 0;
    auto it = plays_.find(ch);
    if (it != plays_.end()) {
        Play& p = it->second;
        // With 300 ms left, a 500 ms fade keeps the sound's own end; with 2000 ms left, the end
        // moves to 500 ms from now. An endless loop has no timer, so the fade gives it one.
        const bool ends_sooner = p.end && sched_.remaining(p.end) <= ms;
        if (!ends_sooner) end_at(ch, p, ms);
    }
    if (backend_) backend_->fade_out(ch, ms);
}

void Mixer::set_volume(Channel ch, double v) {
    if (ch.n <= 0) return;
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    // The volume belongs to the channel, not the play: it can be set while the channel is silent
    // and stays for later plays until reset().
    volumes_[ch] = v;
    if (backend_) backend_->set_volume(ch, heard_volume(ch));
}

void Mixer::set_gains(double music, double effects) {
    music_gain_ = std::clamp(music, 0.0, 1.0);
    effects_gain_ = std::clamp(effects, 0.0, 1.0);
    if (!backend_) return;
    // Only channels now playing need telling; a later play is passed its heard volume when it
    // starts.
    for (const auto& kv : plays_) backend_->set_volume(kv.first, heard_volume(kv.first));
}

double Mixer::heard_volume(Channel ch) const {
    // The bank is checked too, so weapon channel 3 is not taken for music when fixed channel 3 is.
    const bool music = ch.bank == Bank::Fixed && std::find(music_channels_.begin(), music_channels_.end(),
                                                           ch.n) != music_channels_.end();
    return volume(ch) * (music ? music_gain_ : effects_gain_);
}

double Mixer::volume(Channel ch) const {
    auto it = volumes_.find(ch);
    return it == volumes_.end() ? 1.0 : it->second;
}

bool Mixer::playing(Channel ch) const { return ch.n > 0 && plays_.count(ch) != 0; }

std::vector<int> Mixer::playing_fixed() const {
    std::vector<int> out;
    // Channel orders by bank and then number, so the fixed channels come out ascending without a
    // sort.
    for (const auto& kv : plays_)
        if (kv.first.bank == Bank::Fixed) out.push_back(kv.first.n);
    return out;
}

void Mixer::log_play(SoundLogEntry e) {
    log_.push_back(std::move(e));
    if (log_.size() <= kMaxLog) return;
    log_.pop_front();
    if (!log_cut_said_)
        log_error("audio", "the log of started sounds keeps only the latest " + std::to_string(kMaxLog));
    log_cut_said_ = true;
}

std::vector<SoundLogEntry> Mixer::take_dropped() {
    std::vector<SoundLogEntry> out(dropped_.begin(), dropped_.end());
    dropped_.clear();
    return out;
}

std::vector<SoundLogEntry> Mixer::take_log() {
    std::vector<SoundLogEntry> out(std::make_move_iterator(log_.begin()),
                                   std::make_move_iterator(log_.end()));
    log_.clear();
    return out;
}

void Mixer::reset() {
    // The plays end here without their completion callbacks.
    for (auto& kv : plays_) {
        sched_.cancel(kv.second.end);
        if (backend_) backend_->stop(kv.first);
    }
    plays_.clear();
    if (backend_) backend_->unload_all();
    // Slot 0 stays as a placeholder so that index 0 keeps meaning no sound and the next load gets
    // index 1.
    sounds_.assign(1, Sound{});
    volumes_.clear();
    log_.clear();
    dropped_.clear();
    log_cut_said_ = false;
    reserved_ = 0;
}

}  // namespace eng
