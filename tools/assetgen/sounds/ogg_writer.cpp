/*
 * Encodes a sound to an Ogg Vorbis stream in memory, decodes that same stream to measure its real
 * peak, and turns the input down and tries again if the peak is too high. The disk is touched only
 * once a stream has passed, so a refused sound leaves an existing file as it was. The decoder
 * reads the byte buffer through small file-like callbacks.
 */
#include "ogg_writer.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace snd {

using Bytes = std::vector<unsigned char>;

// ---- encoding ----------------------------------------------------------------------------

namespace {

// Copies at once, because the page points into the stream's own storage, which later libogg calls
// may reuse.
void append_page(Bytes& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Drains every finished packet of the encoder into the stream and every full page into out.
void drain(vorbis_dsp_state& vd, vorbis_block& vb, ogg_stream_state& os, Bytes& out) {
    ogg_packet packet;
    ogg_page page;
    // A block comes out only when enough samples are queued, and a page only when it is full;
    // whatever is left waits inside the encoder or stream for the next call.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
        vorbis_analysis(&vb, nullptr);
        vorbis_bitrate_addblock(&vb);
        while (vorbis_bitrate_flushpacket(&vd, &packet)) {
            ogg_stream_packetin(&os, &packet);
            while (ogg_stream_pageout(&os, &page)) append_page(out, page);
        }
    }
}

bool encode(const Sound& sound, float quality, int serial, Bytes& out) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    // On refusal only `vi` has been set up, so it is all there is to clear.
    if (vorbis_encode_init_vbr(&vi, sound.channels(), kRate, quality) != 0) {
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ARTIST", "Brimholt");

    vorbis_dsp_state vd;
    vorbis_block vb;
    ogg_stream_state os;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_init(&os, serial);

    // A Vorbis stream must open with these three packets in this order: identification, comments,
    // codebooks.
    ogg_packet header, header_comment, header_code;
    vorbis_analysis_headerout(&vd, &vc, &header, &header_comment, &header_code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &header_comment);
    ogg_stream_packetin(&os, &header_code);
    ogg_page page;
    while (ogg_stream_flush(&os, &page)) append_page(out, page);  // audio starts on a new page

    const size_t frames = sound.frames();
    const size_t chunk = 4096;
    // Feeds the encoder in pieces, draining after each one to keep its queue short: 10000 frames
    // go in as 4096, 4096 and 1808. The copy takes the first channel's length for every channel,
    // so all must be equally long.
    for (size_t at = 0; at < frames; at += chunk) {
        const size_t n = std::min(chunk, frames - at);
        float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
        for (int c = 0; c < sound.channels(); ++c)
            std::memcpy(buffer[c], sound.ch[c].data() + at, n * sizeof(float));
        vorbis_analysis_wrote(&vd, static_cast<int>(n));
        drain(vd, vb, os, out);
    }
    // Writing zero frames marks the end of the stream. The encoder then releases its last blocks,
    // and the flush pushes out the final page even if it is not full.
    vorbis_analysis_wrote(&vd, 0);
    drain(vd, vb, os, out);
    while (ogg_stream_flush(&os, &page)) append_page(out, page);

    // Cleared in reverse order of setup, since the block refers to the encoder state and that
    // refers to `vi`.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return true;
}

// ---- decoding back -----------------------------------------------------------------------

struct MemoryFile {
    // Borrowed: the buffer must outlive the decoder. `pos` stays between 0 and the buffer's size,
    // which `mem_read` relies on when it subtracts.
    const Bytes* bytes;
    size_t pos;
};

size_t mem_read(void* dst, size_t size, size_t count, void* source) {
    MemoryFile* f = static_cast<MemoryFile*>(source);
    const size_t want = size * count;
    const size_t n = std::min(want, f->bytes->size() - f->pos);
    std::memcpy(dst, f->bytes->data() + f->pos, n);
    f->pos += n;
    // Counts whole items, as fread does; 0 tells the decoder that the data has ended.
    return size ? n / size : 0;
}

int mem_seek(void* source, ogg_int64_t offset, int whence) {
    MemoryFile* f = static_cast<MemoryFile*>(source);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->pos : f->bytes->size();
    const ogg_int64_t to = base + offset;
    // Landing exactly on the end is allowed, as the decoder seeks there to find the stream's
    // length. A refused seek leaves `pos` alone.
    if (to < 0 || to > static_cast<ogg_int64_t>(f->bytes->size())) return -1;
    f->pos = static_cast<size_t>(to);
    return 0;
}

long mem_tell(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->pos); }

// Decodes the whole stream and measures it; false when libvorbisfile refuses it.
bool measure(const Bytes& bytes, WriteResult& result) {
    MemoryFile file{&bytes, 0};
    // No close callback, since the bytes belong to the caller.
    const ov_callbacks callbacks{mem_read, mem_seek, nullptr, mem_tell};
    OggVorbis_File vf;
    if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0) return false;
    double sum = 0.0;
    size_t count = 0, frames = 0;
    float top = 0.0f;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        // Negative means a gap or damaged data, which in a freshly made stream counts as failure.
        if (n < 0) {
            ov_clear(&vf);
            return false;
        }
        if (n == 0) break;
        const int channels = ov_info(&vf, -1)->channels;
        for (int c = 0; c < channels; ++c) {
            for (long i = 0; i < n; ++i) {
                top = std::max(top, std::fabs(pcm[c][i]));
                sum += static_cast<double>(pcm[c][i]) * pcm[c][i];
            }
        }
        // `count` covers every channel for the RMS while `frames` measures time: one second of
        // stereo adds 88200 to the first and 44100 to the second.
        count += static_cast<size_t>(n) * channels;
        frames += static_cast<size_t>(n);
    }
    ov_clear(&vf);
    result.peak = top;
    result.rms = count ? static_cast<float>(std::sqrt(sum / count)) : 0.0f;
    result.seconds = static_cast<double>(frames) / kRate;
    return true;
}

bool write_file(const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "sounds: cannot open %s for writing\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the test so the file is closed even after a short write; its result
    // also catches buffered data that failed to reach the disk.
    if (std::fclose(f) != 0 || !ok) {
        std::fprintf(stderr, "sounds: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

WriteResult write_ogg(const std::string& path, Sound sound, float quality, float ceiling, int serial) {
    assert((sound.channels() == 1 || sound.channels() == 2) && "sound: mono or stereo only");
    assert(sound.frames() > 0 && "sound: nothing to write");
    WriteResult result;
    Bytes bytes;
    const int kMaxAttempts = 4;
    // `sound` is this function's own copy, so scaling it never affects the caller, and the
    // reductions add up from one attempt to the next.
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        bytes.clear();
        if (!encode(sound, quality, serial, bytes)) {
            std::fprintf(stderr, "sounds: the Vorbis encoder refused %s\n", path.c_str());
            return result;
        }
        if (!measure(bytes, result)) {
            std::fprintf(stderr, "sounds: %s does not decode after encoding\n", path.c_str());
            return result;
        }
        if (result.peak <= ceiling) break;
        // The extra 2% is headroom, because the codec's overshoot does not shrink exactly in step
        // with the input. A peak of 0.95 against a ceiling of 0.90 gives a gain of about 0.928.
        scale(sound, 0.98 * ceiling / result.peak);
    }
    // Reached with a high peak only when all four attempts overshot; `ok` stays false, and the
    // result still carries the last measurements.
    if (result.peak > ceiling) {
        std::fprintf(stderr, "sounds: %s peaks at %.3f after encoding\n", path.c_str(), result.peak);
        return result;
    }
    result.ok = write_file(path, bytes);
    return result;
}

}  // namespace snd
