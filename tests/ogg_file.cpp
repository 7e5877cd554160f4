/*
 * Encodes mono float samples to an Ogg Vorbis file in one pass: the three header packets first,
 * then all the audio handed over as one block, then the end mark that drains the encoder. Packets
 * gather in the Ogg stream and reach the file a page at a time.
 */
#include "ogg_file.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>

namespace {

// The libvorbis encoder's state for one stream, cleared however the encoding ends.
struct Encoder {
    vorbis_info vi;
    vorbis_comment vc;
    vorbis_dsp_state vd;
    vorbis_block vb;
    ogg_stream_state os;
    bool started = false;  // vd, vb and os are set up

    Encoder() {
        vorbis_info_init(&vi);
        vorbis_comment_init(&vc);
    }
    ~Encoder() {
        // After a failed start these three were never initialised, so clearing them would read
        // garbage; vi and vc are set up by the constructor.
        if (started) {
            ogg_stream_clear(&os);
            vorbis_block_clear(&vb);
            vorbis_dsp_clear(&vd);
        }
        vorbis_comment_clear(&vc);
        vorbis_info_clear(&vi);
    }
    bool start() {
        if (vorbis_encode_init_vbr(&vi, 1, kTestOggRate, 0.2f) != 0) return false;
        vorbis_analysis_init(&vd, &vi);
        vorbis_block_init(&vd, &vb);
        ogg_stream_init(&os, 1);
        started = true;
        return true;
    }
};

}  // namespace

bool write_ogg_file(const std::string& path, const std::vector<float>& samples) {
    Encoder e;
    if (!e.start()) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    ogg_page og;
    bool written = true;
    // Uses &= so that one short write marks the whole file as failed, whatever later pages do.
    auto put = [&] {
        written &= std::fwrite(og.header, 1, static_cast<size_t>(og.header_len), f) ==
                   static_cast<size_t>(og.header_len);
        written &=
            std::fwrite(og.body, 1, static_cast<size_t>(og.body_len), f) == static_cast<size_t>(og.body_len);
    };
    ogg_packet h1, h2, h3;
    vorbis_analysis_headerout(&e.vd, &e.vc, &h1, &h2, &h3);
    ogg_stream_packetin(&e.os, &h1);
    ogg_stream_packetin(&e.os, &h2);
    ogg_stream_packetin(&e.os, &h3);
    while (ogg_stream_flush(&e.os, &og)) put();
    const int frames = static_cast<int>(samples.size());
    // A count of 0 means end of stream to libvorbis, so empty input must skip this and leave the
    // mark to the call below.
    if (frames > 0) {
        float** buf = vorbis_analysis_buffer(&e.vd, frames);
        for (int i = 0; i < frames; ++i) buf[0][i] = samples[static_cast<size_t>(i)];
        vorbis_analysis_wrote(&e.vd, frames);
    }
    vorbis_analysis_wrote(&e.vd, 0);
    ogg_packet op;
    while (vorbis_analysis_blockout(&e.vd, &e.vb) == 1) {
        vorbis_analysis(&e.vb, nullptr);
        vorbis_bitrate_addblock(&e.vb);
        while (vorbis_bitrate_flushpacket(&e.vd, &op)) {
            ogg_stream_packetin(&e.os, &op);
            while (ogg_stream_pageout(&e.os, &og)) put();
        }
    }
    while (ogg_stream_flush(&e.os, &og)) put();
    // Closing comes first in the test so the file is closed even after a failed write, and
    // buffered data that cannot be flushed counts as failure.
    return std::fclose(f) == 0 && written;
}
