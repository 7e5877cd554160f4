// The headless driver: scripts of commands, the @ lines, screenshots.
#pragma once

#include <iosfwd>
#include <string>

// Runs one script line (comments and blank lines do nothing). Output lines (@state, ...)
// go to `out`. Returns false when the line cannot be understood (`error` says why).
// Sets `quit` on the quit command.
bool driver_line(const std::string& line, std::ostream& out, std::string& error, bool& quit);

// Runs a whole script; on a bad line reports "driver: line N: ..." on stderr and
// returns 2; otherwise 0.
int driver_run(std::istream& script, std::ostream& out);

// The JSON bodies of the @ lines (without the prefix).
std::string driver_state_json();
std::string driver_enemies_json();
std::string driver_weapons_json();
std::string driver_sounds_json();
