// Index of this file:
// [SECTION] Openings of addresses (open_url)
// [SECTION] Language and directories
// [SECTION] Files
// [SECTION] The outside world

#include "device.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "engine.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

extern char** environ;

namespace eng {

namespace {

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

void fail(const std::string& what, int err) { log_error("device", what + ": " + std::strerror(err)); }

// The locale names that say "no language": C and POSIX, with or without a codeset.
bool neutral_locale(const std::string& v) {
    const std::string base = v.substr(0, v.find_first_of(".@"));
    return base == "C" || base == "POSIX";
}

bool write_all(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

constexpr const char* kTemporaryMark = ".tmp-";
constexpr std::size_t kMaxReadBytes = std::size_t(64) << 20;  // read_file's bound

bool all_of(const std::string& s, int (*pred)(int)) {
    for (char c : s)
        if (!pred(static_cast<unsigned char>(c))) return false;
    return !s.empty();
}

// What a safe write of `own` leaves when its process dies before the rename: the
// suffix of write_file_atomic (six letters and digits), or an earlier build's process
// id, counted only once that process is gone.
bool leftover_of(const std::string& name, const std::string& own) {
    const std::string prefix = own + kTemporaryMark;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string suffix = name.substr(prefix.size());
    if (suffix.size() == 6 && all_of(suffix, std::isalnum)) return true;
    if (suffix.size() > 9 || !all_of(suffix, std::isdigit)) return false;
    const pid_t pid = static_cast<pid_t>(std::stol(suffix));
    if (pid <= 0 || pid == ::getpid()) return false;
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// The lock of lock_docs_dir: one per process.
int g_lock_fd = -1;

// ============================================================================================
// [SECTION] Openings of addresses (open_url)
// ============================================================================================
constexpr double kReopenSeconds = 1.0;  // an address opened again sooner is left alone

struct Opening {
    bool running = false;                      // xdg-open has not ended yet
    std::chrono::steady_clock::time_point at;  // when it last started or ended
};

// Shared with the threads that reap xdg-open, which may outlive main: never destroyed.
std::mutex& openings_mutex() {
    static std::mutex* m = new std::mutex;
    return *m;
}
std::map<std::string, Opening>& openings() {
    static auto* o = new std::map<std::string, Opening>;
    return *o;
}

// True, and the opening marked as under way, unless `url` is being opened or was
// within kReopenSeconds.
bool opening_begins(const std::string& url) {
    std::lock_guard<std::mutex> lock(openings_mutex());
    Opening& o = openings()[url];
    const auto now = std::chrono::steady_clock::now();
    if (o.running || (o.at != std::chrono::steady_clock::time_point{} &&
                      std::chrono::duration<double>(now - o.at).count() < kReopenSeconds))
        return false;
    o.running = true;
    o.at = now;
    return true;
}

// `started` false: xdg-open never ran, so the next press tries again at once.
void opening_ends(const std::string& url, bool started = true) {
    std::lock_guard<std::mutex> lock(openings_mutex());
    if (!started) {
        openings().erase(url);
        return;
    }
    Opening& o = openings()[url];
    o.running = false;
    o.at = std::chrono::steady_clock::now();
}

// Helpers started while no thread could watch them, reaped when they have ended.
std::vector<pid_t>& unwatched() {
    static auto* p = new std::vector<pid_t>;
    return *p;
}

void reap_unwatched() {
    std::lock_guard<std::mutex> lock(openings_mutex());
    std::vector<pid_t>& p = unwatched();
    p.erase(
        std::remove_if(p.begin(), p.end(), [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; }),
        p.end());
}

// In the browser the documents directory is a copy in memory of the page's storage: every
// finished write is stored back (asynchronously, in order, by the page).
void persist_docs() {
#ifdef __EMSCRIPTEN__
    EM_ASM({
        if (Module.brimholtPersist) Module.brimholtPersist();
    });
#endif
}

}  // namespace

// ============================================================================================
// [SECTION] Language and directories
// ============================================================================================

namespace {

// The language part of a locale or LANGUAGE entry ("tr" of "tr_TR.UTF-8@euro"), lower-cased;
// empty when it is not two or three letters.
std::string language_of(const std::string& v) {
    std::string code = v.substr(0, v.find_first_of("_.@"));
    if (code.size() < 2 || code.size() > 3 || !all_of(code, std::isalpha)) return "";
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return code;
}

// `base`/`name` when `base` is an absolute path, else empty (relative XDG values are ignored).
std::string absolute_join(const std::string& base, const std::string& name) {
    return !base.empty() && base[0] == '/' ? join(base, name) : "";
}

// One place's directory: $XDG_VAR/brimholt, else HOME/fallback/brimholt, else empty.
std::string user_dir(const char* xdg_var, const char* fallback) {
    const std::string xdg = absolute_join(env(xdg_var), "brimholt");
    if (!xdg.empty()) return xdg;
    const std::string home = Device::home_dir();
    return home.empty() ? "" : join(join(home, fallback), "brimholt");
}

// The real path of an existing directory, empty when it cannot be resolved.
std::string real_dir(const std::string& dir) {
    if (dir.empty()) return "";
    char* r = ::realpath(dir.c_str(), nullptr);
    if (!r) return "";
    std::string out = r;
    std::free(r);
    return out;
}

}  // namespace

std::string Device::language_from_environment(const std::vector<std::string>& offered) {
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = env(name);
        if (!locale.empty()) break;
    }
    if (locale.empty() || neutral_locale(locale)) return "en";
    const std::string languages = env("LANGUAGE");
    for (std::size_t at = 0; at <= languages.size();) {
        std::size_t end = languages.find(':', at);
        if (end == std::string::npos) end = languages.size();
        const std::string code = language_of(languages.substr(at, end - at));
        if (!code.empty() && std::find(offered.begin(), offered.end(), code) != offered.end()) return code;
        at = end + 1;
    }
    const std::string code = language_of(locale);
    return code.empty() ? "en" : code;
}

std::string Device::home_dir() {
    const std::string home = env("HOME");
    if (!home.empty() && home[0] == '/') return home;
    if (const passwd* pw = getpwuid(getuid()))
        if (pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
    return "";
}

std::string Device::default_docs_dir() { return user_dir("XDG_DATA_HOME", ".local/share"); }

std::string Device::default_state_dir() { return user_dir("XDG_STATE_HOME", ".local/state"); }

std::string Device::default_config_dir() { return user_dir("XDG_CONFIG_HOME", ".config"); }

bool Device::make_directories(const std::string& dir) {
    if (dir.empty()) return false;
    for (std::size_t i = 1; i <= dir.size(); ++i) {
        if (i < dir.size() && dir[i] != '/') continue;
        const std::string part = dir.substr(0, i);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            fail("cannot create " + part, errno);
            return false;
        }
    }
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        log_error("device", "cannot create " + dir + ": not a directory");
        return false;
    }
    return true;
}

bool Device::lies_in(const std::string& path, const std::string& dir) {
    const std::string inside = real_dir(dir);
    if (inside.empty() || path.empty()) return false;
    // The path's own directory is resolved (the file itself may not exist yet); a path
    // that is itself a directory is resolved whole.
    std::string at = real_dir(path);
    if (at.empty()) {
        const std::size_t slash = path.rfind('/');
        at = real_dir(slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash));
    }
    if (at.empty()) return false;
    return at == inside || (at.size() > inside.size() && at.compare(0, inside.size(), inside) == 0 &&
                            (inside == "/" || at[inside.size()] == '/'));
}

std::string Device::executable_dir() {
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    const std::string path(buf, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Device::first_directory(const std::vector<std::string>& candidates) {
    for (const std::string& dir : candidates) {
        struct stat st;
        if (!dir.empty() && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return dir;
    }
    return "";
}

std::string Device::docs_path(const std::string& name) const {
    return docs_dir.empty() ? "" : join(docs_dir, name);
}

std::string Device::state_path(const std::string& name) const {
    return state_dir.empty() ? "" : join(state_dir, name);
}

std::string Device::resource_path(const std::string& name) const { return join(resource_dir, name); }

bool Device::ensure_docs_dir() const { return make_directories(docs_dir); }

Device::Lock Device::lock_docs_dir() const {
    if (g_lock_fd >= 0) ::close(g_lock_fd);
    g_lock_fd = -1;
    // Close-on-exec: a browser started by open_url must not inherit it and keep it.
    const int fd = ::open(docs_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        fail("cannot lock " + docs_dir, errno);
        return Lock::Unavailable;
    }
    int rc;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {}
    if (rc != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Lock::Busy;
        fail("cannot lock " + docs_dir, err);
        return Lock::Unavailable;
    }
    g_lock_fd = fd;
    return Lock::Held;
}

void Device::remove_leftover_temporaries(const std::vector<std::string>& own_files) const {
    remove_leftover_temporaries_in(docs_dir, own_files, 0);
}

void Device::remove_leftover_temporaries_in(const std::string& dir, const std::vector<std::string>& own_files,
                                            double older_than_s) {
    if (dir.empty()) return;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    const double now = clock_seconds();
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        bool ours = false;
        for (const std::string& own : own_files) ours = ours || leftover_of(name, own);
        struct stat st;
        const std::string path = join(dir, name);
        if (ours && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            now - static_cast<double>(st.st_mtime) >= older_than_s)
            ::unlink(path.c_str());
    }
    ::closedir(d);
}

// ============================================================================================
// [SECTION] Files
// ============================================================================================

Device::Read Device::read_file_bounded(const std::string& path, std::string& out, std::size_t max_bytes) {
    // Non-blocking, so a FIFO in the way cannot stall the game; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Nothing there (ENOENT, ENOTDIR: also a dangling link), or a socket: not a file.
        const bool missing = errno == ENOENT || errno == ENOTDIR || errno == ENXIO;
        return missing ? Read::Missing : Read::Unreadable;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Read::Missing;
    }
    // The size is only a hint (a file may grow while read); the bound holds either way.
    std::string data;
    data.reserve(std::min(static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)), max_bytes));
    char buf[16384];
    Read result = Read::Ok;
    for (;;) {
        const std::size_t room = std::min(sizeof buf, max_bytes + 1 - data.size());
        const ssize_t n = ::read(fd, buf, room);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result = Read::Unreadable;
            break;
        }
        if (n == 0) break;
        data.append(buf, static_cast<std::size_t>(n));
        if (data.size() > max_bytes) {
            result = Read::TooLarge;
            break;
        }
    }
    ::close(fd);
    if (result == Read::Ok) out = std::move(data);
    return result;
}

bool Device::read_file(const std::string& path, std::string& out) {
    return read_file_bounded(path, out, kMaxReadBytes) == Read::Ok;
}

bool Device::write_file_atomic(const std::string& path, const std::string& data) {
    PendingWrite w;
    return write_file_begin(path, data, w) && write_file_finish(w);
}

bool Device::write_file_begin(const std::string& path, const std::string& data, PendingWrite& out) {
    if (path.empty()) {
        log_error("device", "not written: there is no documents directory");
        return false;
    }
    if (engine_running() && lies_in(path, device().resource_dir)) {
        log_error("device",
                  "not written: " + path + " is in the game's resource directory " + device().resource_dir);
        return false;
    }
    std::string tmp = path + kTemporaryMark + "XXXXXX";
    // O_EXCL (mkostemp's own) refuses anything already at the name, a link included.
    // The file is the owner's alone (0600): the documents directory is private.
    const int fd = ::mkostemp(&tmp[0], O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        fail("cannot write " + path, errno);
        return false;
    }
    if (!write_all(fd, data)) {
        const int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        fail("cannot write " + path, err);
        return false;
    }
    out.fd = fd;
    out.tmp = std::move(tmp);
    out.path = path;
    return true;
}

bool Device::write_file_finish(PendingWrite& w) {
    assert(w.fd >= 0 && "write_file_finish: a write begun and not yet finished");
    // The data is on the disk before the rename, so after a crash or a power cut the name
    // holds the old file or the new one, never a torn one (fdatasync: the data and the
    // size, without the times). The directory is not synced after the rename: the rename
    // reaches the disk with the file system's next commit, and a crash before that leaves
    // the old, complete file, the last few seconds' change lost at worst. Syncing it too
    // cost a second wait on the disk for every arriving diamond.
    int err = 0;
    if (::fdatasync(w.fd) != 0) err = errno;
    if (::close(w.fd) != 0 && err == 0) err = errno;
    w.fd = -1;
    if (err == 0 && ::rename(w.tmp.c_str(), w.path.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(w.tmp.c_str());
        fail("cannot write " + w.path, err);
        return false;
    }
    persist_docs();
    return true;
}

std::FILE* Device::open_regular(const std::string& path, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    const bool got = ::fstat(fd, &st) == 0;
    if (!got || !S_ISREG(st.st_mode)) {
        why = !got                   ? std::strerror(errno)
              : S_ISDIR(st.st_mode)  ? "a directory"
              : S_ISFIFO(st.st_mode) ? "a FIFO, not a file"
                                     : "not a regular file";
        ::close(fd);
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        why = std::strerror(errno);
        ::close(fd);
    }
    return f;
}

bool Device::file_exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

double Device::clock_seconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// ============================================================================================
// [SECTION] The outside world
// ============================================================================================

bool Device::open_url(const std::string& url) const {
    if (headless) {
        log_error("device", "open " + url);
        return true;
    }
#ifdef __EMSCRIPTEN__
    // A new tab, cut off from this page (no opener, no referrer).
    const int opened = EM_ASM_INT(
        { return window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer') ? 1 : 0; }, url.c_str());
    (void)opened;  // with noopener the browser returns null even when it opened the tab
    return true;
#endif
    // A second press while the browser is still coming up (or just came up) is the
    // same request: one xdg-open, not one per press.
    if (!opening_begins(url)) return true;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Keep the helper's chatter off standard output, where the game's own lines go.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string prog = "xdg-open", arg = url;
    char* argv[] = {&prog[0], &arg[0], nullptr};
    pid_t pid = 0;
    // The game ignores SIGPIPE (stop.h); the browser it starts does not inherit that.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    const int rc = posix_spawnp(&pid, "xdg-open", &actions, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        opening_ends(url, false);
        fail("cannot open " + url, rc);
        return false;
    }
    // Reap the helper without holding up the game, and say so if it failed. Without a
    // thread (a process limit) it is reaped at the next opening instead.
    reap_unwatched();
    try {
        std::thread([pid, url] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
            opening_ends(url);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                log_error("device", "cannot open " + url + ": xdg-open failed");
        }).detach();
    } catch (const std::system_error&) {
        opening_ends(url);
        std::lock_guard<std::mutex> lock(openings_mutex());
        unwatched().push_back(pid);
    }
    return true;
}

void Device::keep_awake(bool on) const {
    if (keep_awake_hook) keep_awake_hook(on);
}

}  // namespace eng
