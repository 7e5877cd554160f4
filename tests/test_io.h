// What tests do outside the game: scratch directories, whole files read and written, the
// names in a directory, and shell commands. Shared by every test file, so the same step
// reads the same way (and fails the same way) wherever it is taken.
#pragma once

#include <set>
#include <string>

// A new directory /tmp/brimholt-WHAT-XXXXXX, which the test owns (nothing removes it);
// "/tmp" when it cannot be made, so the test fails on what it then finds, not here.
std::string temp_dir(const std::string& what);

// A regular file's whole bytes; empty when it is missing or not a regular file.
std::string read_text(const std::string& path);
// Writes `text` as the file's whole bytes (nothing is said when it cannot).
void write_text(const std::string& path, const std::string& text);

// The names in a directory; none when it cannot be read.
std::set<std::string> names_in(const std::string& dir);

// How often `what` stands in `text`, overlapping ones counted too.
int count_of(const std::string& text, const std::string& what);

// Runs `cmd` through the shell, its standard error joined to its standard output (2>&1 is
// put after it); returns its exit status (-1 when it could not start or did not exit), with
// what it wrote appended to `output`.
int run_command(const std::string& cmd, std::string& output);
