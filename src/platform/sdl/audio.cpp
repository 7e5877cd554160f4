// Sound in the window through SDL_mixer, and the decode check of sound files that
// start-up runs headless too (libvorbisfile, which needs no audio device).
//
// The engine's mixer keeps every channel's state on the game clock; this backend only
// makes it audible. It installs no SDL_mixer callback: Mix_ChannelFinished runs on the
// audio thread with the audio lock held, where halting or freeing would recurse.
//
// Index of this file:
// [SECTION] Pure helpers
// [SECTION] Lengths the start-up check read
// [SECTION] Decoding off the game thread
// [SECTION] Streaming the music
// [SECTION] SDL_mixer backend
// [SECTION] Decode check
#include <sys/stat.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/backend.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/sdl/backend_internal.h"

namespace eng::sdl {

// ============================================================================================
// [SECTION] Pure helpers
// ============================================================================================

int sdl_channel(Channel ch) {
    if (ch.bank == Bank::Weapon) {
        if (ch.n < 1) return -1;
        return kFixedSdlChannels + (ch.n - 1) % kWeaponSdlChannels;
    }
    if (ch.n < 1 || ch.n > kFixedSdlChannels) return -1;
    return ch.n - 1;
}

double audio_length_ms(uint32_t bytes, int freq, uint16_t format, int channels) {
    const int frame = (SDL_AUDIO_BITSIZE(format) / 8) * channels;
    if (frame <= 0 || freq <= 0) return 0;
    return 1000.0 * (bytes / frame) / freq;
}

// ============================================================================================
// [SECTION] Lengths the start-up check read
// ============================================================================================

namespace {

// The length of every sound file the start-up check passed, so that loading it does not
// open it once more. A file is known by its path, size and modification time: one changed
// since its check is read again.
struct Checked {
    long long size = 0, mtime_ns = 0;
    double length_ms = 0;
};
std::mutex checked_mu;
std::unordered_map<std::string, Checked> checked;

bool stamp(const std::string& path, Checked& c) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    c.size = static_cast<long long>(st.st_size);
    c.mtime_ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return true;
}

void remember_length(const std::string& path, double length_ms) {
    Checked c;
    if (!stamp(path, c)) return;
    c.length_ms = length_ms;
    std::lock_guard<std::mutex> lock(checked_mu);
    checked[path] = c;
}

// As ogg_length_ms, from what the check read when the file is unchanged since.
double sound_length_ms(const std::string& path) {
    Checked now;
    if (stamp(path, now)) {
        std::lock_guard<std::mutex> lock(checked_mu);
        auto it = checked.find(path);
        if (it != checked.end() && it->second.size == now.size && it->second.mtime_ns == now.mtime_ns)
            return it->second.length_ms;
    }
    return ogg_length_ms(path);
}

// A whole sound through SDL_mixer, its file opened as a regular file only; nullptr (said
// on stderr) when it cannot be loaded.
Mix_Chunk* load_wav(const std::string& path) {
    std::string why;
    SDL_RWops* rw = open_asset(path, why);
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) eng::log_error("audio", "cannot load " + path + ": " + (rw ? Mix_GetError() : why));
    return chunk;
}

}  // namespace

// ============================================================================================
// [SECTION] Decoding off the game thread
// ============================================================================================

OggDecoder::OggDecoder(const std::string& path, int freq, uint16_t format, int channels) {
    std::string why;
    if (open_ogg(path, vf_, why) != 0) return;
    open_ = true;
    const vorbis_info* vi = ov_info(&vf_, -1);
    if (vi) {
        rate_ = vi->rate;
        source_channels_ = vi->channels;
        stream_ = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(vi->channels),
                                     static_cast<int>(vi->rate), format, static_cast<Uint8>(channels), freq);
    }
    ok_ = stream_ != nullptr;
}

OggDecoder::~OggDecoder() {
    if (open_) ov_clear(&vf_);
    if (stream_) SDL_FreeAudioStream(stream_);
    SDL_free(samples_);
}

bool OggDecoder::step(double budget_ms) {
    if (done_) return true;
    const Uint64 start = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    char buffer[16384];
    int section = 0;
    const int big_endian = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;
    while (ok_) {
        const long got = ov_read(&vf_, buffer, sizeof buffer, big_endian, 2, 1, &section);
        if (got == 0) break;
        if (got == OV_HOLE) continue;  // a recoverable gap
        const vorbis_info* now = ov_info(&vf_, section);
        // A chained stream that changes its format midway is left to SDL_mixer.
        ok_ = got > 0 && now && now->channels == source_channels_ && now->rate == rate_ &&
              SDL_AudioStreamPut(stream_, buffer, static_cast<int>(got)) == 0;
        if (ok_ && budget_ms >= 0 && (SDL_GetPerformanceCounter() - start) * 1000.0 / freq >= budget_ms)
            return false;
    }
    finish();
    return true;
}

void OggDecoder::finish() {
    done_ = true;
    if (!ok_ || SDL_AudioStreamFlush(stream_) != 0) return;
    const int n = SDL_AudioStreamAvailable(stream_);
    samples_ = n > 0 ? static_cast<Uint8*>(SDL_malloc(static_cast<std::size_t>(n))) : nullptr;
    if (samples_ && SDL_AudioStreamGet(stream_, samples_, n) != n) {
        SDL_free(samples_);
        samples_ = nullptr;
    }
    bytes_ = samples_ ? static_cast<Uint32>(n) : 0;
}

Uint8* OggDecoder::take(Uint32& bytes) {
    Uint8* s = samples_;
    bytes = bytes_;
    samples_ = nullptr;
    bytes_ = 0;
    return s;
}

// ============================================================================================
// [SECTION] Streaming the music
// ============================================================================================

std::unique_ptr<OggStream> OggStream::open(const std::string& path, int plays, int freq, uint16_t format,
                                           int channels, std::string& why) {
    SDL_RWops* rw = open_asset(path, why);
    if (!rw) return nullptr;
    std::unique_ptr<OggStream> s(new OggStream);
    const Sint64 size = SDL_RWsize(rw);
    if (size > 0) s->bytes_.resize(static_cast<std::size_t>(size));
    const bool read = size > 0 && SDL_RWread(rw, &s->bytes_[0], 1, s->bytes_.size()) == s->bytes_.size();
    SDL_RWclose(rw);
    if (!read) {
        why = "cannot read " + path;
        return nullptr;
    }
    const ov_callbacks io{&OggStream::read, &OggStream::seek, nullptr, &OggStream::tell};
    if (ov_open_callbacks(s.get(), &s->vf_, nullptr, 0, io) != 0) {
        why = "not Ogg Vorbis: " + path;
        return nullptr;
    }
    s->open_ = true;
    const vorbis_info* vi = ov_info(&s->vf_, -1);
    if (vi)
        s->convert_ =
            SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(vi->channels), static_cast<int>(vi->rate),
                               format, static_cast<Uint8>(channels), freq);
    if (!s->convert_) {
        why = std::string("cannot convert ") + path + ": " + SDL_GetError();
        return nullptr;
    }
    s->plays_left_ = plays;
    return s;
}

OggStream::~OggStream() {
    if (open_) ov_clear(&vf_);
    if (convert_) SDL_FreeAudioStream(convert_);
}

size_t OggStream::read(void* to, size_t size, size_t n, void* self) {
    OggStream& s = *static_cast<OggStream*>(self);
    if (size == 0) return 0;
    const std::size_t items = std::min(n, (s.bytes_.size() - s.at_) / size);
    std::memcpy(to, s.bytes_.data() + s.at_, items * size);
    s.at_ += items * size;
    return items;
}

int OggStream::seek(void* self, ogg_int64_t offset, int whence) {
    OggStream& s = *static_cast<OggStream*>(self);
    const ogg_int64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? static_cast<ogg_int64_t>(s.at_)
                                                  : static_cast<ogg_int64_t>(s.bytes_.size());
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > static_cast<ogg_int64_t>(s.bytes_.size())) return -1;
    s.at_ = static_cast<std::size_t>(to);
    return 0;
}

long OggStream::tell(void* self) { return static_cast<long>(static_cast<OggStream*>(self)->at_); }

void OggStream::fill(Uint8* out, int len) {
    char buffer[4096];
    int section = 0;
    bool heard_since_start = true;  // a track that gives nothing from its start ends
    const vorbis_info* first = ov_info(&vf_, -1);
    while (len > 0) {
        const int ready = SDL_AudioStreamAvailable(convert_);
        if (ready > 0) {
            const int got = SDL_AudioStreamGet(convert_, out, std::min(ready, len));
            if (got <= 0) break;
            out += got;
            len -= got;
            continue;
        }
        if (ended_) return;  // the rest stays the silent chunk's silence
        const long got =
            ov_read(&vf_, buffer, sizeof buffer, SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0, 2, 1, &section);
        if (got == OV_HOLE) continue;  // a recoverable gap
        const vorbis_info* now = got > 0 ? ov_info(&vf_, section) : nullptr;
        if (got > 0 && now && first && now->channels == first->channels && now->rate == first->rate &&
            SDL_AudioStreamPut(convert_, buffer, static_cast<int>(got)) == 0) {
            heard_since_start = true;
            continue;
        }
        // The end of one play (or a fault): the next play from the start, or the end.
        const bool again = got == 0 && heard_since_start && plays_left_ != 1 && ov_pcm_seek(&vf_, 0) == 0;
        if (plays_left_ > 0) --plays_left_;
        heard_since_start = false;
        if (!again) {
            ended_ = true;
            SDL_AudioStreamFlush(convert_);
        }
    }
}

namespace {

void SDLCALL stream_effect(int, void* stream, int len, void* udata) {
    static_cast<OggStream*>(udata)->fill(static_cast<Uint8*>(stream), len);
}

void SDLCALL stream_done(int, void* udata) { delete static_cast<OggStream*>(udata); }

}  // namespace

// ============================================================================================
// [SECTION] SDL_mixer backend
// ============================================================================================

SdlAudio::~SdlAudio() { worker_stop(); }

bool SdlAudio::open(std::string& why) {
    if (open_) return true;
    if (Mix_OpenAudio(kAudioRate, MIX_DEFAULT_FORMAT, kAudioChannels, kAudioChunk) != 0) {
        why = std::string("cannot open the audio device: ") + Mix_GetError();
        return false;
    }
    int channels = kAudioChannels;
    if (Mix_QuerySpec(&freq_, &format_, &channels) != 0) channels_ = channels;
    owner_.clear();
    volume_.clear();
    waiting_.clear();
    at_.resize(kFixedSdlChannels + kWeaponSdlChannels);
    for (std::size_t n = 0; n < at_.size(); ++n) at_[n] = static_cast<int>(n);
    spare_.clear();
    for (int i = 0; i < kFadeSpares; ++i) spare_.push_back(kFixedSdlChannels + kWeaponSdlChannels + i);
    allocate(kFixedSdlChannels + kSdlChannelStep);
    // Streamed tracks play over silence; an unsigned device format (whose silence is not
    // zero) decodes them whole instead. The browser decodes them whole too.
    if (kDecodeThreads && SDL_AUDIO_ISSIGNED(format_)) {
        silent_samples_.assign(static_cast<std::size_t>(kSilenceFrames) * (SDL_AUDIO_BITSIZE(format_) / 8) *
                                   static_cast<std::size_t>(channels_),
                               0);
        silence_ = Mix_QuickLoad_RAW(silent_samples_.data(), static_cast<Uint32>(silent_samples_.size()));
    }
    open_ = true;
    return true;
}

void SdlAudio::allocate(int channels) {
    if (channels <= allocated()) return;
    const int n = (channels + kSdlChannelStep - 1) / kSdlChannelStep * kSdlChannelStep;
    Mix_AllocateChannels(n);  // keeps the channels below n playing as they are
    owner_.resize(static_cast<std::size_t>(n), Channel{});
    volume_.resize(static_cast<std::size_t>(n), MIX_MAX_VOLUME);
    waiting_.resize(static_cast<std::size_t>(n), Waiting{});
}

void SdlAudio::close() {
    if (!open_) return;
    unload_all();
    if (silence_) Mix_FreeChunk(silence_);  // every channel halted: nothing plays it
    silence_ = nullptr;
    Mix_CloseAudio();
    open_ = false;
}

void SdlAudio::slot(int index) {
    const std::size_t n = static_cast<std::size_t>(index) + 1;
    if (chunks_.size() >= n) return;
    chunks_.resize(n, nullptr);
    raw_.resize(n, nullptr);
    gen_.resize(n, 0);
    path_.resize(n);
    pending_.resize(n, false);
    track_.resize(n, false);
    streamed_.resize(n, false);
    length_ms_.resize(n, 0);
    played_.resize(n, 0);
}

void SdlAudio::replace(int index, Mix_Chunk* chunk, Uint8* raw) {
    const std::size_t i = static_cast<std::size_t>(index);
    if (Mix_Chunk* old = chunks_[i]) {
        // A chunk must not be playing while it is freed.
        for (int c = 0; c < allocated(); ++c)
            if (Mix_Playing(c) && Mix_GetChunk(c) == old) Mix_HaltChannel(c);
        Mix_FreeChunk(old);  // leaves samples of Mix_QuickLoad_RAW alone
    }
    SDL_free(raw_[i]);
    chunks_[i] = chunk;
    raw_[i] = raw;
}

double SdlAudio::load(int index, const std::string& path) {
    if (!open_ || index < 0) return -1;
    slot(index);
    const std::size_t i = static_cast<std::size_t>(index);
    ++gen_[i];  // a decode of what held this slot before is stale from now on
    path_[i] = path;
    pending_[i] = false;
    // The length the headless mixer reads from the file's headers, so the window and
    // the headless game end plays at the same clock time; the decoded length for
    // anything that is not Ogg Vorbis.
    const double from_headers = sound_length_ms(path);
    track_[i] = from_headers > kDecodeLaterMs;
    streamed_[i] = track_[i] && silence_;
    length_ms_[i] = from_headers;
    if (streamed_[i]) {
        replace(index, nullptr, nullptr);
        return from_headers;
    }
    if (track_[i]) {
        replace(index, nullptr, nullptr);
        decode_later(index, path);
        return from_headers;
    }
    if (decode_threads() && from_headers >= 0) {
        replace(index, nullptr, nullptr);
        decode_effect(index);
        return from_headers;
    }
    std::string why;
    SDL_RWops* rw = open_asset(path, why);
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk && !rw) SDL_SetError("%s", why.c_str());
    if (!chunk) {
        eng::log_error("audio", "cannot load " + path + ": " + Mix_GetError());
        return -1;
    }
    replace(index, chunk, nullptr);
    return from_headers >= 0 ? from_headers : audio_length_ms(chunk->alen, freq_, format_, channels_);
}

// Without streaming (the browser), a long sound (the music) is decoded when it is first
// played, not before: the memory
// then holds the tracks heard lately (at most kKeptTracks), not every village's. Its
// length, and so the mixer's clock-based state, comes from the Ogg headers either way.
void SdlAudio::decode_later(int index, const std::string&) {
    pending_[static_cast<std::size_t>(index)] = true;
}

void SdlAudio::decode_effect(int index) {
    const std::size_t i = static_cast<std::size_t>(index);
    pending_[i] = true;
    {
        std::lock_guard<std::mutex> lock(mu_);
        effect_jobs_.push_back(Job{index, gen_[i], path_[i]});
        if (!effect_worker_.joinable()) {
            quit_ = false;
            if (!start_worker(effect_worker_, [this] { worker_main(true); })) effect_jobs_.pop_back();
        }
    }
    if (!effect_worker_.joinable()) {
        pending_[i] = false;  // decoded here and now, as without threads
        Mix_Chunk* chunk = load_wav(path_[i]);
        replace(index, chunk, nullptr);
        return;
    }
    effect_wake_.notify_one();
}

void SdlAudio::decode_now(int index) {
    const std::size_t i = static_cast<std::size_t>(index);
    {
        std::unique_lock<std::mutex> lock(mu_);
        finished_.wait(lock,
                       [&] { return effect_working_.index != index || effect_working_.gen != gen_[i]; });
        effect_jobs_.erase(std::remove_if(effect_jobs_.begin(), effect_jobs_.end(),
                                          [&](const Job& j) { return j.index == index; }),
                           effect_jobs_.end());
    }
    collect_done();  // this sound's samples among them when the worker had finished it
    if (!pending_[i]) return;
    OggDecoder decoder(path_[i], freq_, format_, channels_);
    decoder.step(-1);
    Uint32 bytes = 0;
    Uint8* samples = decoder.take(bytes);
    adopt_samples(index, samples, bytes);
}

void SdlAudio::ask_decode(int index) {
    const std::size_t i = static_cast<std::size_t>(index);
    for (auto it = jobs_.begin(); it != jobs_.end(); ++it)
        if (it->index == index) {
            Job job = std::move(*it);
            jobs_.erase(it);
            jobs_.push_front(std::move(job));
            return;
        }
    if (working_.index == index && working_.gen == gen_[i]) return;
    if (inline_ && inline_job_.index == index && inline_job_.gen == gen_[i]) return;
    for (const Done& d : done_)
        if (d.index == index && d.gen == gen_[i]) return;
    jobs_.push_front(Job{index, gen_[i], path_[i]});
    if (!decode_threads()) return;  // collect() decodes it, a slice each frame
    if (!worker_.joinable()) {
        quit_ = false;
        if (!start_worker(worker_, [this] { worker_main(false); })) return;  // as without threads
    }
    wake_.notify_one();
}

void SdlAudio::forget_tracks(int keep) {
    for (;;) {
        int kept = 0, oldest = -1;
        for (std::size_t i = 0; i < chunks_.size(); ++i) {
            if (!raw_[i] || !track_[i]) continue;  // only the music is forgotten
            ++kept;
            bool busy = static_cast<int>(i) == keep;
            for (int c = 0; c < allocated() && !busy; ++c)
                busy = waiting_[c].index == static_cast<int>(i) ||
                       (Mix_Playing(c) && Mix_GetChunk(c) == chunks_[i]);
            if (!busy && (oldest < 0 || played_[i] < played_[static_cast<std::size_t>(oldest)]))
                oldest = static_cast<int>(i);
        }
        if (kept <= kKeptTracks || oldest < 0) return;
        replace(oldest, nullptr, nullptr);
        pending_[static_cast<std::size_t>(oldest)] = true;  // decoded again when played again
    }
}

void SdlAudio::worker_main(bool effects) {
    std::deque<Job>& jobs = effects ? effect_jobs_ : jobs_;
    std::condition_variable& wake = effects ? effect_wake_ : wake_;
    Job& working = effects ? effect_working_ : working_;
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mu_);
            wake.wait(lock, [&] { return quit_.load() || !jobs.empty(); });
            if (quit_) break;
            job = std::move(jobs.front());
            jobs.pop_front();
            ++busy_;
            working = job;
        }
        Uint32 bytes = 0;
        OggDecoder decoder(job.path, freq_, format_, channels_);
        // In short slices, so that a quit never waits for a decode nobody will hear.
        while (!quit_.load(std::memory_order_relaxed) && !decoder.step(kWorkerSliceMs)) {}
        Uint8* samples = quit_ ? nullptr : decoder.take(bytes);
        {
            std::lock_guard<std::mutex> lock(mu_);
            --busy_;
            working = Job{-1, 0, ""};
            done_.push_back(Done{job.index, job.gen, samples, bytes});
        }
        finished_.notify_all();
    }
    SDL_TLSCleanup();  // a thread SDL did not start frees SDL's per-thread state itself
}

void SdlAudio::worker_stop() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        quit_ = true;
        jobs_.clear();
        effect_jobs_.clear();
    }
    wake_.notify_all();
    effect_wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    if (effect_worker_.joinable()) effect_worker_.join();
    inline_.reset();
    std::lock_guard<std::mutex> lock(mu_);
    for (Done& d : done_) SDL_free(d.samples);
    done_.clear();
    busy_ = 0;
    quit_ = false;
}

bool SdlAudio::decoding() const {
    std::lock_guard<std::mutex> lock(mu_);
    return busy_ > 0 || !jobs_.empty() || !effect_jobs_.empty() || !done_.empty() || inline_ != nullptr;
}

void SdlAudio::decode_slice() {
    if (!inline_) {
        if (jobs_.empty()) return;
        inline_job_ = std::move(jobs_.front());
        jobs_.pop_front();
        inline_ = std::make_unique<OggDecoder>(inline_job_.path, freq_, format_, channels_);
    }
    if (!inline_->step(kDecodeStepMs)) return;
    Uint32 bytes = 0;
    Uint8* samples = inline_->take(bytes);
    inline_.reset();
    done_.push_back(Done{inline_job_.index, inline_job_.gen, samples, bytes});
}

void SdlAudio::collect() {
    if (!open_) return;
    if (!decode_threads()) decode_slice();
    collect_done();
}

void SdlAudio::collect_done() {
    std::vector<Done> done;
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (done_.empty()) return;
        done.swap(done_);
    }
    for (Done& d : done) {
        const std::size_t i = static_cast<std::size_t>(d.index);
        if (i >= chunks_.size() || gen_[i] != d.gen || !pending_[i]) {
            SDL_free(d.samples);  // the slot was loaded again meanwhile, or decoded at a play
            continue;
        }
        adopt_samples(d.index, d.samples, d.bytes);
    }
}

void SdlAudio::adopt_samples(int index, Uint8* samples, Uint32 bytes) {
    const std::size_t i = static_cast<std::size_t>(index);
    pending_[i] = false;
    Mix_Chunk* chunk = samples ? Mix_QuickLoad_RAW(samples, bytes) : nullptr;
    if (!chunk) {
        SDL_free(samples);
        samples = nullptr;
        chunk = load_wav(path_[i]);  // what the decoder could not decode
    }
    replace(index, chunk, chunk ? samples : nullptr);
    if (!chunk) return;
    if (track_[i]) forget_tracks(index);
    for (int c = 0; c < allocated(); ++c) {
        if (waiting_[c].index != index) continue;
        waiting_[c].index = -1;
        Mix_Volume(c, volume_[c]);
        if (Mix_PlayChannel(c, chunk, waiting_[c].loops) < 0)
            eng::log_error("audio", std::string("cannot play: ") + Mix_GetError());
    }
}

int SdlAudio::sdl_of(Channel ch) const {
    const int c = sdl_channel(ch);
    if (c < 0 || at_.empty()) return c;
    return at_[static_cast<std::size_t>(c)];
}

int SdlAudio::move_to_spare(Channel ch, int c) {
    if (c >= allocated() || !Mix_Playing(c)) return c;
    if (volume_[c] == 0 && Mix_FadingChannel(c) != MIX_FADING_OUT) return c;  // silent: no click
    for (int& s : spare_) {
        if (s < allocated() && Mix_Playing(s)) continue;
        std::swap(s, c);
        at_[static_cast<std::size_t>(sdl_channel(ch))] = c;
        fade_stop(s);  // s is now the old SDL channel; a fade under way goes on as it is
        return c;
    }
    return c;  // every spare still fades: the old sound is cut
}

void SdlAudio::fade_stop(int c) {
    waiting_[c] = Waiting{};
    if (volume_[c] == 0 || !Mix_Playing(c)) {
        Mix_HaltChannel(c);
        return;
    }
    if (Mix_FadingChannel(c) != MIX_FADING_OUT) Mix_FadeOutChannel(c, kStopFadeMs);
}

// A play on a channel whose old sound still sounds (the next burst of a gun, the next
// village's music right after the old one's stop) would cut that sound in one sample, a
// click: the old sound fades out where it is and the channel moves to a silent spare SDL
// channel (move_to_spare). The game's mixer knows nothing of this: for it the old play ended.
void SdlAudio::play(int index, Channel ch, int loops, double volume) {
    int c = sdl_of(ch);
    if (!open_ || c < 0 || index < 0 || static_cast<std::size_t>(index) >= chunks_.size()) return;
    const std::size_t i = static_cast<std::size_t>(index);
    if (!chunks_[i] && pending_[i] && !track_[i]) decode_now(index);
    if (!chunks_[i] && !pending_[i] && !streamed_[i]) return;
    c = move_to_spare(ch, c);
    allocate(c + 1);
    owner_[c] = ch;
    volume_[c] = static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME));
    Mix_Volume(c, volume_[c]);
    waiting_[c] = Waiting{};
    const int sdl_loops = loops < 0 ? -1 : loops;
    if (streamed_[i]) {
        played_[i] = ++plays_;
        play_stream(index, c, sdl_loops);
        return;
    }
    if (!chunks_[i]) {
        // Not decoded yet: the channel falls silent and waits; the track goes first.
        Mix_HaltChannel(c);
        waiting_[c] = Waiting{index, sdl_loops};
        played_[i] = ++plays_;
        std::lock_guard<std::mutex> lock(mu_);
        ask_decode(index);
        return;
    }
    played_[i] = ++plays_;
    if (Mix_PlayChannel(c, chunks_[i], sdl_loops) < 0)
        eng::log_error("audio", std::string("cannot play: ") + Mix_GetError());
}

bool SdlAudio::play_stream(int index, int c, int loops) {
    const std::size_t i = static_cast<std::size_t>(index);
    std::string why;
    std::unique_ptr<OggStream> s =
        OggStream::open(path_[i], loops < 0 ? -1 : loops + 1, freq_, format_, channels_, why);
    if (!s) {
        eng::log_error("audio", "cannot play " + path_[i] + ": " + why);
        return false;
    }
    // The effect goes on a silent channel: a play on a channel that sounds would end its
    // effects (SDL_mixer resets them at every play's end), the new one among them.
    if (Mix_Playing(c)) Mix_HaltChannel(c);
    OggStream* stream = s.release();  // SDL_mixer's from here: stream_done frees it
    if (Mix_RegisterEffect(c, stream_effect, stream_done, stream) == 0) {
        delete stream;
        eng::log_error("audio", std::string("cannot play: ") + Mix_GetError());
        return false;
    }
    // A counted play ends with its last sample; an endless one never.
    const int ticks = loops < 0 ? -1 : static_cast<int>(std::ceil(length_ms_[i] * (loops + 1)));
    if (Mix_PlayChannelTimed(c, silence_, -1, ticks) < 0) {
        eng::log_error("audio", std::string("cannot play: ") + Mix_GetError());
        Mix_UnregisterEffect(c, stream_effect);  // runs stream_done
        return false;
    }
    return true;
}

int SdlAudio::owned_channel(Channel ch) const {
    const int c = sdl_of(ch);
    if (!open_ || c < 0 || c >= allocated() || !(owner_[c] == ch)) return -1;
    return c;
}

// Never a jump to silence: the sound fades out over kStopFadeMs.
void SdlAudio::stop(Channel ch) {
    const int c = owned_channel(ch);
    if (c < 0) return;
    fade_stop(c);
}

void SdlAudio::fade_out(Channel ch, double ms) {
    const int c = owned_channel(ch);
    if (c < 0) return;
    waiting_[c] = Waiting{};  // a track not heard yet fades out as silence
    // SDL_mixer does not fade a channel at volume 0: it would go on silently and be heard
    // again at the next volume change.
    if (volume_[c] == 0 || ms <= 0) {
        Mix_HaltChannel(c);
        return;
    }
    Mix_FadeOutChannel(c, static_cast<int>(std::lround(ms)));
}

void SdlAudio::set_volume(Channel ch, double v) {
    const int c = owned_channel(ch);
    if (c < 0) return;
    volume_[c] = static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * MIX_MAX_VOLUME));
    Mix_Volume(c, volume_[c]);
}

void SdlAudio::unload_all() {
    worker_stop();
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (std::size_t i = 0; i < chunks_.size(); ++i) replace(static_cast<int>(i), nullptr, nullptr);
    chunks_.clear();
    raw_.clear();
    gen_.clear();
    path_.clear();
    pending_.clear();
    track_.clear();
    streamed_.clear();
    length_ms_.clear();
    played_.clear();
    for (auto& o : owner_) o = Channel{};
    for (auto& w : waiting_) w = Waiting{};
}

}  // namespace eng::sdl

// ============================================================================================
// [SECTION] Decode check
// ============================================================================================

namespace eng {

namespace {

const char* vorbis_error(int code) {
    switch (code) {
        case OV_EREAD: return "read error";
        case OV_ENOTVORBIS: return "not Ogg Vorbis";
        case OV_EVERSION: return "unsupported Vorbis version";
        case OV_EBADHEADER: return "bad Vorbis header";
        case OV_EFAULT: return "decoder fault";
        case OV_HOLE: return "interruption in the data";
        case OV_EBADLINK: return "bad stream link";
        default: return "cannot decode";
    }
}

// Whether an Ogg file ends as a whole stream does: with a complete page marked as the end
// of its stream. The length the game's clock takes is the last page's position, so a file
// cut short (at a page's end or inside one) would play, and count, shorter than it was
// made; only its missing end tells.
bool ends_whole(const std::string& path) {
    std::string why;
    std::FILE* f = eng::Device::open_regular(path, why);
    if (!f) return false;
    constexpr long kTail = 70000;  // more than the longest page (27 + 255 + 255 * 255 bytes)
    long size = 0;
    std::string tail;
    if (std::fseek(f, 0, SEEK_END) == 0 && (size = std::ftell(f)) > 0) {
        const long from = std::max(0L, size - kTail);
        tail.resize(static_cast<std::size_t>(size - from));
        if (std::fseek(f, from, SEEK_SET) != 0 || std::fread(&tail[0], 1, tail.size(), f) != tail.size())
            tail.clear();
    }
    std::fclose(f);
    for (std::size_t at = tail.rfind("OggS"); at != std::string::npos && at + 27 <= tail.size();
         at = at ? tail.rfind("OggS", at - 1) : std::string::npos) {
        const std::size_t segments = static_cast<unsigned char>(tail[at + 26]);
        if (at + 27 + segments > tail.size()) continue;
        std::size_t length = 27 + segments;
        for (std::size_t i = 0; i < segments; ++i) length += static_cast<unsigned char>(tail[at + 27 + i]);
        if (at + length != tail.size()) continue;                    // not the last page, or a torn one
        return (static_cast<unsigned char>(tail[at + 5]) & 4) != 0;  // the end-of-stream mark
    }
    return false;
}

// What is wrong with a sound file, as the line to log; empty when it plays. `length_ms`
// gets its length when it does. Touches nothing shared, so it may run on any thread.
std::string sound_fault(const std::string& full, double& length_ms) {
    OggVorbis_File vf;
    std::string why;
    const int rc = eng::open_ogg(full, vf, why);
    if (rc != 0) return "cannot decode " + full + ": " + (why.empty() ? vorbis_error(rc) : why);
    // Headers first: the decoders believe what they claim.
    const vorbis_info* vi = ov_info(&vf, -1);
    const double seconds = ov_time_total(&vf, -1);
    const std::string fault = vi ? ogg_header_fault(vi->rate, vi->channels, seconds) : "no stream header";
    if (!fault.empty()) {
        ov_clear(&vf);
        return "cannot play " + full + ": " + fault;
    }
    // Decode a few packets: a file whose headers parse but whose audio is damaged fails here.
    char buffer[4096];
    long total = 0;
    int section = 0, err = 0;
    for (int i = 0; i < 8; ++i) {
        const long got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section);
        if (got == 0) break;
        if (got < 0) {
            err = static_cast<int>(got);
            if (got == OV_HOLE) continue;  // recoverable gap; keep reading
            break;
        }
        total += got;
    }
    ov_clear(&vf);
    if (total <= 0) return "cannot decode " + full + ": " + (err ? vorbis_error(err) : "no audio in it");
    if (!ends_whole(full)) return "cannot play " + full + ": it is cut short (its stream has no end)";
    length_ms = seconds * 1000.0;  // as ogg_length_ms gives it
    return "";
}

std::string full_path(const std::string& path) {
    return !path.empty() && path[0] == '/' ? path : eng::device().resource_path(path);
}

}  // namespace

bool backend_check_sound(const std::string& path) {
    const std::string full = full_path(path);
    double length_ms = 0;
    const std::string fault = sound_fault(full, length_ms);
    if (!fault.empty()) {
        eng::log_error("audio", fault);
        return false;
    }
    sdl::remember_length(full, length_ms);
    return true;
}

bool backend_check_sounds(const std::vector<std::string>& paths, std::string* first_failed) {
    std::vector<std::string> full(paths.size()), faults(paths.size());
    std::vector<double> lengths(paths.size(), 0);
    for (std::size_t i = 0; i < paths.size(); ++i) full[i] = full_path(paths[i]);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next++) < paths.size();) faults[i] = sound_fault(full[i], lengths[i]);
    };
    const unsigned threads =
        sdl::decode_threads() ? std::max(1u, std::min(4u, std::thread::hardware_concurrency())) : 1u;
    std::vector<std::thread> pool(threads - 1);
    for (std::thread& t : pool)
        if (!sdl::start_worker(t, work)) break;  // this thread does the rest
    work();
    for (std::thread& t : pool)
        if (t.joinable()) t.join();
    // Said and stopped at as when checked one by one: the first that fails, in order.
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!faults[i].empty()) {
            eng::log_error("audio", faults[i]);
            if (first_failed) *first_failed = paths[i];
            return false;
        }
        sdl::remember_length(full[i], lengths[i]);
    }
    return true;
}

}  // namespace eng
