// What tests and benchmarks do outside the game: scratch directories, whole files read and
// written, the names in a directory, and shell commands. Shared by every test file and the
// benchmarks, so the same step reads the same way (and fails the same way) wherever it is
// taken.
#pragma once

#include <cstddef>
#include <set>
#include <string>

// Where a scratch directory lives: on the disk ($TMPDIR, else /tmp), or in memory (/dev/shm
// where there is one) for a benchmark that measures the game's work, not the disk's.
enum class Storage { disk, memory };

// A new, empty directory TMP/brimholt-WHAT-XXXXXX. It is removed with everything in it when
// its maker is done: made while a test runs, at that test's end (the test binary installs
// the hook, tests/test_hooks.cpp); made outside any test, when the process that made it
// exits (a forked child's exit never removes its parent's). Returns "/tmp" when it cannot be
// made, so the test fails on what it then finds, not here; that is never removed.
std::string temp_dir(const std::string& what, Storage where = Storage::disk);

// The scratch directories made so far, as a mark; remove_scratch_since(mark) removes the
// ones made after it (this process's only). For the test binary's end-of-test hook.
std::size_t scratch_mark();
void remove_scratch_since(std::size_t mark);

// A regular file's whole bytes; empty when it is missing or not a regular file.
std::string read_text(const std::string& path);
// Writes `text` as the file's whole bytes (nothing is said when it cannot).
void write_text(const std::string& path, const std::string& text);

// The names in a directory; none when it cannot be read.
std::set<std::string> names_in(const std::string& dir);

// How often `what` stands in `text`, overlapping ones counted too.
int count_of(const std::string& text, const std::string& what);

// Called whenever a test or a benchmark starts another process (a child, a display, a shell
// command); null unless the program installs one (the test binary notes which tests start
// processes, tests/test_hooks.cpp).
extern void (*g_started_process)();

// Runs `cmd` through the shell, its standard error joined to its standard output (2>&1 is
// put after it); returns its exit status (-1 when it could not start or did not exit), with
// what it wrote appended to `output`.
int run_command(const std::string& cmd, std::string& output);

// Whether a user with no password entry (uid and gid 54321, no groups) may run `program`:
// false when this process cannot become one (not root) or a directory on the way to the
// program shuts other users out (a build in a private temporary directory). Tests that run
// the game as such a user skip with the reason otherwise.
bool stranger_can_run(const std::string& program);
