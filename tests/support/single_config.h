#ifndef SINGLE_CONFIG_H
#define SINGLE_CONFIG_H

// Loads the <single_config> records of an open character file into the
// configuration store, as the client reads a character's file; other
// elements are skipped.
#include <cstdio>

#include "qorinconfig.h"
#include "util.h"
#include "vesk_xml.h"

inline void load_single_configs(FILE *f)
{
    vesk_xml_reader r(f);
    char tag[10000];
    while (r.read_tag(tag, sizeof(tag))) {
        if (wordcmp(tag, "single_config"))
            QorinConfig::load_xml_single_system_config(&r);
        else
            r.skip_data();
    }
}

#endif
