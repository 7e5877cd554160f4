// stringler: the text table `strler` in English and Turkish, and utf8_encode.
#pragma once

#include <string>
#include <vector>

// Every text the game shows, by row from 0. Built once by stringler_build; valid after it.
extern std::vector<std::string> strler;

// Fills the table in English; when `cihaz_dili` is "tr" replaces the rows that have a
// Turkish text with their code-page-1254 bytes and converts every row with utf8_encode.
void stringler_build(const std::string& cihaz_dili);

// Code page 1254 bytes to UTF-8 (the six Turkish letters mapped; other bytes as Latin-1).
std::string utf8_encode(const std::string& cp1254);

// The UTF-8 encoding of one code point, in the general form (up to six bytes).
std::string utf8_code_point(unsigned long c);
