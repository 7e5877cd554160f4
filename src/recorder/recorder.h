// recorder: a session written down as a driver script, and played back.
//
// A recording is a script the driver runs as it stands:
//
//   # brimholt recording --seed 1766530000 --lang en --version 1.0
//   # docs profil.txt hex 300a310a...      the documents the game started from (a long one
//   # docs build34txt none                 on several lines; "none": the file was not there)
//   # option editor                        start-up options that change the game
//   wait 1843.25
//   touch began 612.5 288
//   touch ended 612.5 288
//   wait 16.66
//   key back
//   ...
//   state                                  written when the game exits
//
// Every touch and key the input system is given (a person's, the built-in player's, a
// script's) is written at the game-clock time it arrived, with a `wait` from the previous
// one chosen so that the driver's clock lands on exactly the same value (the window moves
// the clock by fractional frame times). `wait 0` stands between two inputs at the same time
// when timers ran between them. Lines go out as they happen (line-buffered), so a crash
// leaves a recording that replays up to the crash.
//
// Index of this file:
// [SECTION] Recording
// [SECTION] Replaying
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// The documents the game reads at start-up (the profile and the first-run marker), so that
// a replay starts from the same progress as the recorded game.
extern const char* const kRecordedDocs[2];

struct RecordingSetup {
    uint64_t seed = 0;
    std::string lang;
    std::string version;  // of the program that recorded
    bool editor = false;
    bool social_silent = false;
};

// ============================================================================================
// [SECTION] Recording
// ============================================================================================

// A seed as the command line and a recording's header give it: plain decimal digits whose
// value fits 64 bits. False for anything else (a sign, a space, a number that would wrap).
bool parse_seed(const std::string& text, uint64_t& out);

// The exit status of a game whose recording could not be written whole (said on stderr
// when it happened; the game played on).
constexpr int kRecordingIncomplete = 3;

// Makes the recording at `path` and writes its first lines: the header, the documents in
// `docs_dir` as they are now (call before start-up touches them; empty: none) and the
// options. A file there is replaced by a new one (never written through: a link stays as it
// is); a pipe, a FIFO or a device is written as it is. False with `error` when it cannot be
// made, when `path` is one of `own_files` (the game's own files and directories, compared by
// device and inode, or for one not made yet by its directory and name), or when it is a FIFO
// that nothing reads.
bool recorder_open(const std::string& path, const RecordingSetup& setup, const std::string& docs_dir,
                   const std::vector<std::string>& own_files, std::string& error);
// From now on every input is written (call once start-up is done: the clock's value then is
// where the replay's first wait starts).
void recorder_begin();
bool recorder_active();
// True once a write of the recording failed (a full disk, its reader gone): said once on
// stderr then, and nothing more is written. Stays true after recorder_finish.
bool recorder_failed();
// The end: the wait to the current clock and `state` into the recording, the same `@state`
// line on `out`, and the file closed. Later calls do nothing.
void recorder_finish(std::ostream& out);

// The shortest `wait` that takes a clock at `from` to exactly `to` (>= from).
double recorder_exact_wait(double from, double to);
// A number written so that the driver reads back the same double.
std::string recorder_number(double v);

// ============================================================================================
// [SECTION] Replaying
// ============================================================================================

struct Recording {
    RecordingSetup setup;
    struct Doc {
        std::string name;
        bool present = false;
        std::string bytes;
    };
    std::vector<Doc> docs;
    std::vector<std::string> lines;  // the file's whole lines, from line 1
    bool cut = false;                // the file ends in the middle of line lines.size() + 1
    bool finished = false;           // its last command is the final `state`
    // A line the script reader refused (longer than its limit, a NUL byte): the lines end
    // before it, and the replay stops there with status 2. Empty when none.
    std::string damage;
    int damage_line = 0;
};

// Reads a recording through the script reader (the limits of every script), the same for
// the window and headless. False with `error` when the file cannot be read (naming why: not
// there, a directory, a FIFO, too large, the system's error), does not start with the
// recording header, or holds a line the recorder does not write (a screenshot, a drag, a
// quit, any command but the recorded input) or a value no real session holds (a wait of
// more than a day): such a recording is refused before anything of it runs.
bool recording_read(const std::string& path, Recording& r, std::string& error);
// A fresh directory holding the recorded documents, where the replay keeps its own progress
// (never the player's profile). Empty, with `error`, when it cannot be made.
std::string replay_docs_make(const Recording& r, std::string& error);
// Removes that directory and everything the replay wrote into it.
void replay_docs_remove(const std::string& dir);
// Plays the whole recording headless, each line as the driver runs it, and then says its
// damage when it has one. The exit status: 0, or 2 when a line could not be run or the
// recording is damaged. A stop signal ends it early (status 0).
int replay_run(const Recording& r, std::ostream& out);
// Says the recording's damage on stderr, as the driver says a line it refuses ("driver:
// line N: ..."); false when it has none.
bool replay_damage_said(const Recording& r);

// Plays a recording in the window at real speed: give it each frame's real time. Touch
// lines move the player's pointer drawn over the game.
class ReplayWindow {
public:
    explicit ReplayWindow(const Recording& r) : rec_(r) {}
    // Runs what falls due in the next `dt` ms; false once the recording has ended
    // (`status` 2 when a line could not be run).
    bool frame(double dt, int& status);

private:
    bool run_line(const std::string& line, int& status);
    const Recording& rec_;
    std::size_t next_ = 0;
    bool waiting_ = false;
    double wait_until_ = 0;
};

// What a replay says at its end on standard error when the recording stops early (cut in
// a line, or without its final state); empty otherwise.
std::string replay_end_note(const Recording& r, const std::string& path);
