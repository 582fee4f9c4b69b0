// Configuration files through the XML reader, read the way the settings
// loader reads them: known containers are entered (at most a few levels, as in
// the files the client writes), values read as text or numbers, anything else
// skipped. The reader must make progress and end, whatever the bytes.
#include <cstdio>
#include <wx/string.h>

#include "fuzz_support.h"
#include "vesk_xml.h"

static void walk(vesk_xml_reader &r, int level)
{
    char tag[1000];
    while (r.read_tag(tag, sizeof(tag))) {
        switch (tag[0]) {
        case 'c':
            if (level < 4)
                walk(r, level + 1);
            else
                r.skip_data();
            break;
        case 'n': {
            int v = 0;
            r.read_data(&v);
            break;
        }
        case 't': {
            wxString text;
            r.read_data(&text, 500);
            FUZZ_CHECK(text.length() <= 500);
            break;
        }
        case 'b': {
            char buf[64];
            r.read_data(buf, sizeof(buf));
            FUZZ_CHECK(strlen(buf) < sizeof(buf));
            break;
        }
        default:
            r.skip_data();
            break;
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FILE *f = fmemopen(const_cast<uint8_t *>(data), size ? size : 1, "rb");
    if (!f)
        return 0;
    if (!size)
        fgetc(f);
    {
        vesk_xml_reader r(f);
        // A closing tag at the top ends one walk; what follows is read on.
        while (!feof(f))
            walk(r, 0);
        char tag[10];
        FUZZ_CHECK(r.read_tag(tag, sizeof(tag)) == 0);
    }
    fclose(f);
    return 0;
}
