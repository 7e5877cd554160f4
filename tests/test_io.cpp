// Index of this file:
// [SECTION] Scratch directories
// [SECTION] Files

#include "test_io.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/device.h"

// ============================================================================================
// [SECTION] Scratch directories
// ============================================================================================

namespace {

// The directories this process made, in order, with the process that made them: a forked
// child inherits the list, and its exit must leave its parent's directories alone.
struct Scratch {
    pid_t owner = getpid();
    std::vector<std::string> made;
    // Runs at a normal process exit and clears whatever is still listed, since mark 0 covers the
    // whole list.
    ~Scratch() {
        if (getpid() == owner) remove_scratch_since(0);
    }
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

std::string scratch_base(Storage where) {
    struct stat st {};
    if (where == Storage::memory && stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode)) return "/dev/shm";
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp == '/' ? tmp : "/tmp";
}

}  // namespace

std::string temp_dir(const std::string& what, Storage where) {
    Scratch& s = scratch();
    if (s.owner != getpid()) {  // a forked child keeps a list of its own
        s.owner = getpid();
        // Only forgets the inherited names; the directories stay on disk for the parent to remove.
        s.made.clear();
    }
    std::string tmpl = scratch_base(where) + "/brimholt-" + what + "-XXXXXX";
    // mkdtemp replaces the X's in the string it is given, so tmpl has to be a writable copy.
    const char* d = mkdtemp(tmpl.data());
    // The fallback is not put on the list, so the cleanup never deletes /tmp itself.
    if (!d) return "/tmp";
    s.made.push_back(d);
    return d;
}

std::size_t scratch_mark() { return scratch().made.size(); }

// A mark is a list length: with five directories made and a mark of 2, the fifth, fourth and third
// go and the first two stay. An entry is dropped even when its removal fails, so the loop always
// ends.
void remove_scratch_since(std::size_t mark) {
    Scratch& s = scratch();
    if (s.owner != getpid()) return;
    std::error_code ignored;
    while (s.made.size() > mark) {
        std::filesystem::remove_all(s.made.back(), ignored);
        s.made.pop_back();
    }
}

// ============================================================================================
// [SECTION] Files
// ============================================================================================

std::string read_text(const std::string& path) {
    std::string text;
    eng::Device::read_file(path, text);
    return text;
}

void write_text(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is flushed before the
    // function returns.
    std::ofstream(path, std::ios::binary) << text;
}

std::set<std::string> names_in(const std::string& dir) {
    std::set<std::string> names;
    std::error_code ec;
    // With ec given, a missing directory yields an empty set instead of an exception.
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        names.insert(e.path().filename().string());
    return names;
}

int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    // Stepping by one counts overlapping matches: "aa" is found twice in "aaa".
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

void (*g_started_process)() = nullptr;

bool stranger_can_run(const std::string& program) {
    // Switching to another user id needs root, so any other caller gets false without a command
    // being run.
    if (::geteuid() != 0) return false;
    std::string out;
    return run_command("setpriv --reuid=54321 --regid=54321 --clear-groups test -x '" + program + "'", out) ==
           0;
}

int run_command(const std::string& cmd, std::string& output) {
    if (g_started_process) g_started_process();
    // The redirection is joined to the end of the text, so in "a; b" it covers only b.
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    const int status = pclose(p);
    // A shell killed by a signal gives -1, the same as a failed popen.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
