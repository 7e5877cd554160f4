#include <gtest/gtest.h>

#include "stringler/stringler.h"

TEST(Utf8Encode, ConvertsCodePage1254Bytes) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"Plain ASCII 123 !?", "Plain ASCII 123 !?"},
        {"\xC7", "\xC3\x87"},  // C with cedilla
        {"\xFD", "\xC4\xB1"},  // dotless i, not Latin-1 y-acute
        {"\xD0\xDD\xDE\xF0\xFE", "\xC4\x9E\xC4\xB0\xC5\x9E\xC4\x9F\xC5\x9F"},
        {"YE\xDE\xDDL", "YE\xC5\x9E\xC4\xB0L"},  // the example of the table
        {"\xFC\xF6", "\xC3\xBC\xC3\xB6"},        // u and o with diaeresis pass as Latin-1
        {"\x80", "\xC2\x80"},                    // a control code point stays itself
    };
    for (const Case& c : cases) EXPECT_EQ(utf8_encode(c.in), c.out) << "input " << c.in;
}

TEST(Utf8Encode, GeneralFormCoversEveryLength) {
    EXPECT_EQ(utf8_code_point(0x41), "A");
    EXPECT_EQ(utf8_code_point(0x7FF), "\xDF\xBF");
    EXPECT_EQ(utf8_code_point(0x20AC), "\xE2\x82\xAC");
    EXPECT_EQ(utf8_code_point(0x1F600), "\xF0\x9F\x98\x80");
    // 0x200000 needs 22 bits, one more than a four-byte form carries, and 0x4000000 needs 27, one
    // more than five bytes carry. Today's UTF-8 stops at four bytes.
    EXPECT_EQ(utf8_code_point(0x200000).size(), 5u);
    EXPECT_EQ(static_cast<unsigned char>(utf8_code_point(0x200000)[0]), 248);
    EXPECT_EQ(utf8_code_point(0x4000000).size(), 6u);
    EXPECT_EQ(static_cast<unsigned char>(utf8_code_point(0x4000000)[0]), 252);
}

TEST(TextTable, EnglishAndTurkishRows) {
    stringler_build("en");
    EXPECT_EQ(strler[26], "BLUE= WEAPON PLACEMENT AREA");
    EXPECT_EQ(strler[9], "RPG");
    EXPECT_EQ(strler[16], "ATTACK: ");
    EXPECT_EQ(strler[28], "GET READY FOR\n A NEW ATTACK");
    EXPECT_EQ(strler[40], "VILLAGE 12");
    EXPECT_EQ(strler[19], "");  // an empty row stays empty

    stringler_build("tr");
    EXPECT_EQ(strler[26], "MAVI= S\xC4\xB0LAH YERLE\xC5\x9ET\xC4\xB0RMEK \xC4\xB0\xC3\x87\xC4\xB0N");
    EXPECT_EQ(strler[9], "RPG");
    EXPECT_EQ(strler[16], "  ATAK: ");
    EXPECT_EQ(strler[48], " JENER\xC4\xB0K");
    EXPECT_EQ(strler[44],
              "Di\xC4\x9F"
              "er \xC3\xBCr\xC3\xBCnlerimize g\xC3\xB6z at!");
    EXPECT_EQ(strler[29], "KASABA 1");

    stringler_build("de");  // any other language: English, unconverted
    EXPECT_EQ(strler[22], "START");
}

// The banners and panel texts a player reads are spelt right in both languages (the
// console lines are not in the table and keep their own words).
TEST(TextTable, ShownTextsAreSpeltRight) {
    struct Case {
        const char* lang;
        int row;
        const char* text;
    } cases[] = {
        {"en", 0, "GET READY FOR\nATTACK 1!"},
        {"en", 1, "  CONGRATULATIONS!\n You saved all the villages!"},
        {"en", 3, "    CONGRATULATIONS!\n    You saved the village! \n\nNow get ready for the next one!"},
        {"en", 12, "    Price: 1200$"},
        {"en", 25, "Do you want to exit?"},
        {"en", 28, "GET READY FOR\n A NEW ATTACK"},
        {"tr", 0,
         "\xC4\xB0LK ATA\xC4\x9E"
         "A\nHAZIR OL!"},
        {"tr", 1, "  TEBR\xC4\xB0KLER!\n B\xC3\xBCt\xC3\xBCn kasabalar\xC4\xB1 kurtard\xC4\xB1n!"},
        {"tr", 2, "OYUN B\xC4\xB0TT\xC4\xB0!"},
        {"tr", 3,
         "    TEBR\xC4\xB0KLER!\n    Kasabay\xC4\xB1 kurtard\xC4\xB1n! \n\n\xC5\x9E"
         "imdi yenisine haz\xC4\xB1r ol!"},
        {"tr", 4, "G\xC3\xBC\xC3\xA7: "},
        {"tr", 7,
         "MAK\xC4\xB0NEL\xC4\xB0 T\xC3\x9C"
         "FEK"},
        {"tr", 20, "Hava deste\xC4\x9Fi"},
        {"tr", 22, "BA\xC5\x9ELA"},
        {"tr", 25, "\xC3\x87\xC4\xB1kmak istiyor musun?"},
        {"tr", 28, "YEN\xC4\xB0 SALDIRIYA\n        HAZIR OL"},
        {"tr", 45, " PAYLA\xC5\x9E!"},
    };
    for (const Case& c : cases) {
        stringler_build(c.lang);
        EXPECT_EQ(strler[c.row], c.text) << c.lang << " row " << c.row;
    }
    // No misspelling of the first build survives anywhere in the table.
    for (const char* lang : {"en", "tr"}) {
        stringler_build(lang);
        for (const std::string& s : strler)
            for (const char* wrong : {"CONGURAT", "ready to new", "READY TO\n", "Sure want", "Kasbalari",
                                      "ksabay", "destegi", "BASLA", "MUZIK", "BITTI"})
                EXPECT_EQ(s.find(wrong), std::string::npos) << lang << ": \"" << s << "\" holds " << wrong;
    }
}
