// depot's profile: the player profile "profil.txt" and the first-run marker "build34txt".
// Beneath every game unit: a unit that changes saved progress saves it here itself.
//
// Valid once the device's documents directory is set (start-up); every call runs on the
// game's event thread.
#pragma once

#include <array>
#include <string>

// Reads the profile over the progress fields of game_state (once per run; later reads see
// what this run last read or wrote). A missing file changes nothing.
void dosya_oku();
// Writes the progress fields (atomically: a crash never leaves half a profile), saying
// "dosya yazildi". A failure is said once per run and play goes on.
void dosyaya_yaz();
// First run only (no marker yet): the profile written from the defaults and the marker made.
void ilk_dosya_olustur();
// The profile's bytes for the current game_state.
std::string profile_text();
// The profile's 28 values in file order: diamonds, villages 1 to 12 open, scores 1 to 12,
// sound, music, install reported.
using ProfileValues = std::array<int, 28>;
// Reads a profile's text over `values`, which holds the current values: each readable value
// replaces its slot, every other slot keeps its value. A count above tun::counter_max is
// read as tun::counter_max (the game never saves more). False when the text is damaged: a
// value that is not a plain whole number fitting an int (flags 0 or 1), or fewer than 27
// values (only the last may be missing: an earlier build's profile).
bool profile_parse(const std::string& text, ProfileValues& values);
// The bytes of a profile holding `values`: one per line, no line feed after the last.
std::string profile_format(const ProfileValues& values);
// From now on this run writes neither the profile nor the first-run marker: progress is
// kept in memory until the game closes (the documents directory could not be locked, so
// another copy may be writing there). Says `why` with that on the console once.
void profile_keep_in_memory(const std::string& why);
// While on, the profile's data sync and rename are made behind the game on a thread of
// their own, in the order written, so a crash still leaves the last profile or the one
// before it. The new file is made and filled at once, so a write the directory refuses is
// said as before; a sync or rename that fails behind is said at the next write (or when
// turned off), after the "dosya yazildi" it came with. Turning it off waits for every
// write. For a run that nothing watches until its end (a whole game by the built-in player).
void profile_write_behind(bool on);
// A new run reads its profile afresh (once: later reads of the run see what it last read
// or wrote) and says its profile notices (damage, unreadable, write failure) afresh.
void profile_reset_notices();
