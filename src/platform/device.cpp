#include "device.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine.h"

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

void fail(const std::string& what, int err) {
    log_error("device", what + ": " + std::strerror(err));
}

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

// "<name>.tmp-<pid>": what a safe write leaves when its process dies before the rename.
// Not stale while that process still runs: it may be another copy of the game writing.
bool stale_temporary(const std::string& name) {
    const std::size_t at = name.rfind(".tmp-");
    if (at == std::string::npos || at == 0) return false;
    const std::string digits = name.substr(at + 5);
    if (digits.empty() || digits.size() > 9) return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    if (pid <= 0 || pid == ::getpid()) return false;
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

void remove_stale_temporaries(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string path = join(dir, e->d_name);
        struct stat st;
        if (stale_temporary(e->d_name) && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(path.c_str());
    }
    ::closedir(d);
}

}  // namespace

// ---- language and directories ---------------------------------------------------------------

std::string Device::language_from_environment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string v = env(name);
        if (v.empty() || neutral_locale(v)) continue;
        if (v.size() < 2 || !std::isalpha(static_cast<unsigned char>(v[0])) ||
            !std::isalpha(static_cast<unsigned char>(v[1])))
            continue;
        std::string code = v.substr(0, 2);
        for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return code;
    }
    return "en";
}

std::string Device::default_docs_dir() {
    const std::string xdg = env("XDG_DATA_HOME");
    if (!xdg.empty() && xdg[0] == '/') return join(xdg, "brimholt");  // relative ones are ignored
    std::string home = env("HOME");
    if (home.empty()) {
        if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir ? pw->pw_dir : "";
    }
    if (home.empty()) return "brimholt-data";
    return join(home, ".local/share/brimholt");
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

std::string Device::docs_path(const std::string& name) const { return join(docs_dir, name); }

std::string Device::resource_path(const std::string& name) const {
    return join(resource_dir, name);
}

bool Device::ensure_docs_dir() const {
    if (docs_dir.empty()) return false;
    // Make every missing directory along the path, like mkdir -p.
    for (std::size_t i = 1; i <= docs_dir.size(); ++i) {
        if (i < docs_dir.size() && docs_dir[i] != '/') continue;
        const std::string part = docs_dir.substr(0, i);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            fail("cannot create " + part, errno);
            return false;
        }
    }
    struct stat st;
    if (::stat(docs_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        log_error("device", "cannot create " + docs_dir + ": not a directory");
        return false;
    }
    remove_stale_temporaries(docs_dir);
    return true;
}

// ---- files --------------------------------------------------------------------------------

bool Device::read_file(const std::string& path, std::string& out) {
    // Non-blocking, so a FIFO in the way cannot stall the game; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    std::string data;
    data.reserve(static_cast<std::size_t>(st.st_size));
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    out = std::move(data);
    return true;
}

bool Device::write_file_atomic(const std::string& path, const std::string& data) {
    const std::string tmp = path + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        fail("cannot write " + path, errno);
        return false;
    }
    int err = 0;
    if (!write_all(fd, data) || ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(tmp.c_str());
        fail("cannot write " + path, err);
        return false;
    }
    // Make the rename itself durable; a failure here leaves a complete file either way.
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool Device::file_exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

double Device::clock_seconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// ---- the outside world ----------------------------------------------------------------------

bool Device::open_url(const std::string& url) const {
    if (headless) {
        log_error("device", "open " + url);
        return true;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Keep the helper's chatter off standard output, where the game's own lines go.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string prog = "xdg-open", arg = url;
    char* argv[] = {&prog[0], &arg[0], nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        fail("cannot open " + url, rc);
        return false;
    }
    // Reap the helper without holding up the game, and say so if it failed.
    std::thread([pid, url] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            log_error("device", "cannot open " + url + ": xdg-open failed");
    }).detach();
    return true;
}

void Device::keep_awake(bool on) const {
    if (keep_awake_hook) keep_awake_hook(on);
}

}  // namespace eng
