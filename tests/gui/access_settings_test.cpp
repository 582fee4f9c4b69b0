// The screen reader's setting in the character file: how game text is
// announced (access_announce), a leaf after colorflash_enable written only
// while it differs from its default, so files without it read as before and
// files of players who never change it stay as they were.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "qorinconfig.h"
#include "single_config.h"
#include "util.h"
#include "vesk_xml.h"

namespace {

std::string written(const qorinconfig &c)
{
    char *data = nullptr;
    size_t size = 0;
    FILE *f = open_memstream(&data, &size);
    {
        vesk_xml_writer w(f);
        const_cast<qorinconfig &>(c).save_xml_single_system_config(&w);
    }
    fclose(f);
    std::string s(data, size);
    free(data);
    return s;
}

// The configuration "T" read from a character file body; its field.
int read_field(const std::string &body, int qorinconfig::*field)
{
    QorinConfig::reset();
    std::string text = "<single_config>\n<name>T</name>\n" + body + "\n</single_config>\n";
    FILE *f = fmemopen(const_cast<char *>(text.data()), text.size(), "rb");
    load_single_configs(f);
    fclose(f);
    qorinconfig *c = QorinConfig::get("T");
    return c ? c->*field : -100;
}

int read_announce(const std::string &body) { return read_field(body, &qorinconfig::access_announce); }

TEST(AccessSettings, AnnounceModeLeaf)
{
    qorinconfig c;
    c.name = "T";
    EXPECT_EQ(c.access_announce, 3);
    EXPECT_EQ(written(c).find("access_announce"), std::string::npos);
    for (int mode : {0, 1, 2}) {
        c.access_announce = mode;
        std::string file = written(c);
        const std::string leaf = "<access_announce>" + std::to_string(mode) + "</access_announce>";
        ASSERT_NE(file.find(leaf), std::string::npos) << file;
        // Right after colorflash_enable.
        EXPECT_LT(file.find("</colorflash_enable>"), file.find(leaf));
        EXPECT_EQ(file.find('<', file.find("</colorflash_enable>") + 1), file.find(leaf));
        EXPECT_EQ(read_announce(leaf), mode);
    }
    struct {
        const char *body;
        int loaded;
    } cases[] = {
        {"<colorflash_enable>1</colorflash_enable>", 3},  // absent: both
        {"<access_announce>4</access_announce>", 3},
        {"<access_announce>-1</access_announce>", 3},
        {"<access_announce>3</access_announce>", 3},
        {"<access_announce>0</access_announce>", 0},
    };
    for (const auto &k : cases)
        EXPECT_EQ(read_announce(k.body), k.loaded) << k.body;
    QorinConfig::reset();
    EXPECT_EQ(QorinConfig::GetAccessAnnounce(), 3);  // no character yet: both
}

TEST(AccessSettings, ReviewLeaf)
{
    qorinconfig c;
    c.name = "T";
    EXPECT_EQ(c.access_review, 0);
    EXPECT_EQ(written(c).find("access_review"), std::string::npos);
    c.access_review = 1;
    c.access_announce = 1;
    std::string file = written(c);
    // Both after colorflash_enable, in table order.
    EXPECT_NE(file.find("</colorflash_enable>\n    <access_announce>1</access_announce>\n    "
                        "<access_review>1</access_review>\n"),
              std::string::npos)
        << file;
    EXPECT_EQ(read_field("<access_review>1</access_review>", &qorinconfig::access_review), 1);
    EXPECT_EQ(read_field("<access_review>3</access_review>", &qorinconfig::access_review), 1);
    EXPECT_EQ(read_field("<colorflash_enable>0</colorflash_enable>", &qorinconfig::access_review), 0);
    c.access_speech = 1;
    EXPECT_NE(written(c).find("<access_review>1</access_review>\n    <access_speech>1</access_speech>\n"),
              std::string::npos);
    EXPECT_EQ(read_field("<access_speech>1</access_speech>", &qorinconfig::access_speech), 1);
    EXPECT_EQ(read_field("", &qorinconfig::access_speech), 0);
    QorinConfig::reset();
}

} // namespace
