/*
 * Decodes a whole Ogg Vorbis file into one buffer sized from the announced length, after checking
 * rate, channels and size. *out is written only at the very end, so the early exits have nothing
 * to undo but the open file.
 */
#include "vesk_sound_decoder.h"

#include <cstdio>
#include <cstring>
#include <tremor/ivorbisfile.h>

vesk_decode_result vesk_decode_sound_file(const char *file_name, vesk_decoded_sound *out)
{
    FILE *file = fopen(file_name, "rb");
    if (!file) {
        return VESK_DECODE_NO_FILE;
    }
    OggVorbis_File vf;
    if (ov_open(file, &vf, nullptr, 0) != 0) {
        // A failed open leaves the file to the caller.
        fclose(file);
        return VESK_DECODE_BAD;
    }
    vorbis_info *info = ov_info(&vf, -1);
    ogg_int64_t samples = ov_pcm_total(&vf, -1);
    // At two bytes a sample, 440999 samples (881998 bytes) pass and 441000 (882000 bytes) do not.
    if (!info || info->rate != 44100 || info->channels != 1 || samples < 0 ||
        samples * info->channels * 2 > VESK_SOUND_MAX_BYTES) {
        ov_clear(&vf);  // closes the file
        return VESK_DECODE_BAD;
    }
    // Copied because info belongs to vf and is gone after ov_clear.
    int channels = info->channels;
    long size = static_cast<long>(samples * channels * 2);
    unsigned char *buffer = new unsigned char[size > 0 ? size : 1];
    memset(buffer, 0, size > 0 ? size : 1);
    long filled = 0;
    int bitstream = 0;
    char piece[4096];
    for (;;) {
        long got = ov_read(&vf, piece, sizeof piece, &bitstream);
        if (got <= 0) {
            break;  // end of stream, or a decoding error: keep what came
        }
        long room = size - filled;
        // A stream that delivers more than it announced is cut at the buffer's end.
        long take = got < room ? got : room;
        memcpy(buffer + filled, piece, take);
        filled += take;
        if (filled >= size) {
            break;
        }
    }
    ov_clear(&vf);
    out->data = buffer;
    out->size = size;
    out->channels = channels;
    return VESK_DECODE_OK;
}
