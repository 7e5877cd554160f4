// Device services: language, directories, small text files, the clock in seconds,
// opening an address, keeping the screen awake.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Device {
public:
    // Lower-case language code ("tr", "en", ...), from --lang or language_from_environment.
    std::string language = "en";
    // Private writable directory (profile, marker, editor files). Empty: there is none, and
    // nothing is saved (docs_path gives "", which no read finds and no write takes).
    std::string docs_dir;
    // Private writable directory of state that is not the player's work (the window file);
    // empty as docs_dir.
    std::string state_dir;
    std::string resource_dir;  // read-only assets: write_file_atomic refuses any path in it
    bool headless = false;

    // The language of the messages, as gettext chooses it: the locale is the first of
    // LC_ALL, LC_MESSAGES and LANG that is set and not empty (so LC_ALL=C is the C locale
    // whatever LANG says); in the C or POSIX locale, or with none set, "en". Otherwise the
    // first entry of LANGUAGE (a colon-separated list: "tr:en", "de_DE:tr") whose language
    // is one of `offered`, else the locale's own language ("de" for de_DE.UTF-8),
    // lower-cased; "en" when it is not a language code at all.
    static std::string language_from_environment(const std::vector<std::string>& offered);
    // The user's home: HOME when it is an absolute path, else the password database's entry;
    // empty when neither gives one (then nothing of the player's is written anywhere).
    static std::string home_dir();
    // $XDG_DATA_HOME/brimholt, else ~/.local/share/brimholt; empty with no home.
    static std::string default_docs_dir();
    // $XDG_STATE_HOME/brimholt, else ~/.local/state/brimholt; empty with no home. A relative
    // XDG variable is ignored, as the base-directory rules say.
    static std::string default_state_dir();
    // Makes `dir` and every missing parent (mode 0755), like mkdir -p. False, with a line
    // on stderr, when one cannot be made or is not a directory; false for "".
    static bool make_directories(const std::string& dir);
    // True when `path` is `dir` itself or lies anywhere under it, links resolved (the path
    // itself need not exist, its directory must). False when either cannot be resolved.
    static bool lies_in(const std::string& path, const std::string& dir);
    // The player's settings: $XDG_CONFIG_HOME/brimholt, else ~/.config/brimholt; empty with
    // no home.
    static std::string default_config_dir();

    // The directory holding the running program ("/usr/games" for /usr/games/brimholt),
    // from /proc/self/exe; empty when it cannot be read.
    static std::string executable_dir();
    // The first of `candidates` that is a directory, or empty when none is. The caller
    // names the candidates when it reports that none was found.
    static std::string first_directory(const std::vector<std::string>& candidates);

    std::string docs_path(const std::string& name) const;   // "" when docs_dir is empty
    std::string state_path(const std::string& name) const;  // "" when state_dir is empty
    std::string resource_path(const std::string& name) const;

    // Creates docs_dir (and parents) when missing. False when it cannot be made or is empty.
    bool ensure_docs_dir() const;

    // One process at a time keeps its files in docs_dir: an exclusive lock on the
    // directory itself, held until the process ends (or the next call, which lets the
    // previous directory go first). The kernel drops it with the process, so a copy that
    // died never blocks. Busy: another process holds it. Unavailable: the directory
    // cannot be locked here (missing, or a file system without locks); said on stderr.
    enum class Lock { Held, Busy, Unavailable };
    Lock lock_docs_dir() const;

    // Removes what safe writes of `own_files` (names in docs_dir) left behind when their
    // process died before the rename: "<name>.tmp-XXXXXX" as write_file_atomic makes
    // them, and "<name>.tmp-<pid>" of earlier builds whose process is gone. Call it only
    // while holding the lock (no other copy is writing then). Nothing else is touched.
    void remove_leftover_temporaries(const std::vector<std::string>& own_files) const;
    // The same in `dir`, a directory no lock guards (the settings'): only leftovers last
    // changed at least `older_than_s` seconds ago go, so the write of another copy that
    // is under way (milliseconds) is never taken from it.
    static void remove_leftover_temporaries_in(const std::string& dir,
                                               const std::vector<std::string>& own_files,
                                               double older_than_s);

    // Whole-file read of at most `max_bytes`. Missing: nothing there, or not a regular
    // file (a directory, a FIFO, a dangling link). Unreadable: a file is there but cannot
    // be read (permission, an I/O error). TooLarge: longer than max_bytes, of which
    // nothing is kept. `out` is set only on Ok.
    enum class Read { Ok, Missing, Unreadable, TooLarge };
    static Read read_file_bounded(const std::string& path, std::string& out, std::size_t max_bytes);
    // read_file_bounded with a bound no file of the game comes near; true on Ok.
    static bool read_file(const std::string& path, std::string& out);
    // Writes to a new temporary file in the same directory ("<path>.tmp-XXXXXX", made
    // with O_EXCL under a name no one can know in advance, so nothing planted there is
    // followed), flushes it to disk and renames it over `path`, so a crash never leaves
    // a half-written file. False on any failure (with a line on stderr); the old file is
    // then untouched and no temporary file stays behind. An empty path (no documents
    // directory) and any path in device().resource_dir are refused: the game's own files
    // are never written over, whatever directory a caller was given.
    static bool write_file_atomic(const std::string& path, const std::string& data);
    // write_file_atomic in its two halves, for a writer that syncs behind the game. The
    // first makes the temporary file and writes `data` into it: what fails for want of
    // rights or room fails here, said and cleaned up as write_file_atomic does, and `out`
    // then holds the open file. The second syncs, closes and renames it over its path; it
    // touches nothing shared, so it may run on any thread. Every write begun is finished
    // exactly once.
    struct PendingWrite {
        int fd = -1;
        std::string tmp, path;
    };
    static bool write_file_begin(const std::string& path, const std::string& data, PendingWrite& out);
    static bool write_file_finish(PendingWrite& w);
    static bool file_exists(const std::string& path);
    // Opens an asset (or any file the game only reads) for reading, as a regular file only:
    // opened without waiting and checked, so a FIFO or a device in its place never holds the
    // game. nullptr with `why` (a directory, a FIFO, not a regular file, the system's
    // error) otherwise. The caller fcloses it (or hands it to what does).
    static std::FILE* open_regular(const std::string& path, std::string& why);

    // Wall clock in seconds (seeds the generator at start-up).
    static double clock_seconds();

    // Opens an address in the browser: xdg-open started with an argument vector, never
    // through a shell. While the same address is being opened, and for a second after,
    // it does nothing more (and returns true). Returns false (with a line on stderr) when
    // xdg-open cannot be started. Headless it only logs.
    bool open_url(const std::string& url) const;

    // Keeps the display from dimming or locking (window only): calls keep_awake_hook,
    // which the window's backend sets; without it nothing happens.
    void keep_awake(bool on) const;
    std::function<void(bool)> keep_awake_hook;
};

}  // namespace eng
