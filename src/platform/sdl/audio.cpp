// Sound in the window through SDL_mixer, and the decode check of sound files that
// start-up runs headless too (libvorbisfile, which needs no audio device).
//
// The engine's mixer keeps every channel's state on the game clock; this backend only
// makes it audible. It installs no SDL_mixer callback: Mix_ChannelFinished runs on the
// audio thread with the audio lock held, where halting or freeing would recurse.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>

#include "platform/backend.h"
#include "platform/engine.h"
#include "platform/sdl/backend_internal.h"

namespace eng::sdl {

// ---- pure helpers --------------------------------------------------------------------------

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

// ---- SDL_mixer backend ---------------------------------------------------------------------

bool SdlAudio::open() {
    if (open_) return true;
    if (Mix_OpenAudio(kAudioRate, MIX_DEFAULT_FORMAT, kAudioChannels, kAudioChunk) != 0) {
        eng::log_error("audio", std::string("cannot open the audio device: ") + Mix_GetError());
        return false;
    }
    int channels = kAudioChannels;
    if (Mix_QuerySpec(&freq_, &format_, &channels) != 0) channels_ = channels;
    Mix_AllocateChannels(kSdlChannels);
    for (int i = 0; i < kSdlChannels; ++i) {
        owner_[i] = Channel{};
        volume_[i] = MIX_MAX_VOLUME;
    }
    open_ = true;
    return true;
}

void SdlAudio::close() {
    if (!open_) return;
    unload_all();
    Mix_CloseAudio();
    open_ = false;
}

double SdlAudio::load(int index, const std::string& path) {
    if (!open_ || index < 0) return -1;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        eng::log_error("audio", "cannot load " + path + ": " + Mix_GetError());
        return -1;
    }
    if (static_cast<std::size_t>(index) >= chunks_.size()) chunks_.resize(index + 1, nullptr);
    if (Mix_Chunk* old = chunks_[index]) {
        // A chunk must not be playing while it is freed.
        for (int c = 0; c < kSdlChannels; ++c)
            if (Mix_Playing(c) && Mix_GetChunk(c) == old) Mix_HaltChannel(c);
        Mix_FreeChunk(old);
    }
    chunks_[index] = chunk;
    // The length the headless mixer reads from the file's headers, so the window and
    // the headless game end plays at the same clock time; the decoded length for
    // anything that is not Ogg Vorbis.
    const double from_headers = ogg_length_ms(path);
    return from_headers >= 0 ? from_headers : audio_length_ms(chunk->alen, freq_, format_, channels_);
}

void SdlAudio::play(int index, Channel ch, int loops, double volume) {
    const int c = sdl_channel(ch);
    if (!open_ || c < 0 || index < 0 || static_cast<std::size_t>(index) >= chunks_.size() ||
        !chunks_[index])
        return;
    owner_[c] = ch;
    volume_[c] = static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME));
    Mix_Volume(c, volume_[c]);
    if (Mix_PlayChannel(c, chunks_[index], loops < 0 ? -1 : loops) < 0)
        eng::log_error("audio", std::string("cannot play: ") + Mix_GetError());
}

int SdlAudio::owned_channel(Channel ch) const {
    const int c = sdl_channel(ch);
    if (!open_ || c < 0 || !(owner_[c] == ch)) return -1;
    return c;
}

void SdlAudio::stop(Channel ch) {
    const int c = owned_channel(ch);
    if (c >= 0) Mix_HaltChannel(c);
}

void SdlAudio::fade_out(Channel ch, double ms) {
    const int c = owned_channel(ch);
    if (c < 0) return;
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
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (Mix_Chunk*& chunk : chunks_) {
        if (chunk) Mix_FreeChunk(chunk);
        chunk = nullptr;
    }
    chunks_.clear();
    for (auto& o : owner_) o = Channel{};
}

}  // namespace eng::sdl

// ---- decode check --------------------------------------------------------------------------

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

}  // namespace

bool backend_check_sound(const std::string& path) {
    const std::string full = !path.empty() && path[0] == '/' ? path : eng::device().resource_path(path);
    OggVorbis_File vf;
    const int rc = ov_fopen(full.c_str(), &vf);
    if (rc != 0) {
        // ov_fopen gives -1 when the file cannot be opened at all.
        eng::log_error("audio", "cannot decode " + full + ": " + (rc == -1 ? "cannot open the file" : vorbis_error(rc)));
        return false;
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
    if (total <= 0) {
        eng::log_error("audio", "cannot decode " + full + ": " + (err ? vorbis_error(err) : "no audio in it"));
        return false;
    }
    return true;
}

}  // namespace eng
