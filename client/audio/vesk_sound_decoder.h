#ifndef VESK_SOUND_DECODER_H
#define VESK_SOUND_DECODER_H

// Decoding of one sound pack file with Tremor (integer Ogg Vorbis).
//
// Accepted only when Tremor opens the file, its stream information is
// available, the rate is 44100 Hz, it has exactly 1 channel, and the decoded
// size (ov_pcm_total of the whole stream x channels x 2 bytes) is between 0
// and 881,999 bytes (just under ten seconds). Samples come out as signed
// 16-bit in the machine's byte order; when the decoder delivers fewer bytes
// than announced, the rest of the buffer is silence.

// Largest decoded size accepted, in bytes.
constexpr long VESK_SOUND_MAX_BYTES = 881999;

struct vesk_decoded_sound {
    unsigned char *data = nullptr;  // new[]-allocated; the caller owns it
    long size = 0;
    int channels = 0;
};

enum vesk_decode_result {
    VESK_DECODE_NO_FILE = 0,  // the file cannot be opened for reading
    VESK_DECODE_OK = 1,       // *out is filled
    VESK_DECODE_BAD = 2,      // the file exists but is unsuitable; *out is untouched
};

vesk_decode_result vesk_decode_sound_file(const char *file_name, vesk_decoded_sound *out);

#endif
