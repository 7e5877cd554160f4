// The player profile "profil.txt" and the first-run marker "build34txt".
//
// Index of this file:
// [SECTION] Values
// [SECTION] The file
// [SECTION] Interface
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include "depot/depot.h"
#include "depot/profile.h"

namespace {

// ============================================================================================
// [SECTION] Values
// ============================================================================================

constexpr const char* kProfile = "profil.txt";
constexpr const char* kMarker = "build34txt";
constexpr const char* kDamagedCopy = "profil.txt.damaged";
// The reader keeps the values' words, not the file: at most this many words (the 28
// values; anything after them is never read) of at most this many bytes each (a longer one
// is damage whatever follows), with white space of any length between them.
constexpr std::size_t kMaxProfileWords = 28;
constexpr std::size_t kMaxWordBytes = 24;
// White space is read up to this much in all (a sparse file of a terabyte is not read to
// its end): far beyond any padding a profile is given, and the rest counts as damage.
constexpr std::size_t kMaxBlankBytes = std::size_t(16) << 20;

// Each notice is said once per run.
bool g_in_memory = false;  // the documents directory could not be locked: nothing is written
bool g_link_said = false;
bool g_write_failure_said = false;
bool g_damage_said = false;
bool g_unreadable_said = false;

// The profile as this run last read or wrote it: the file is read once per run, and
// every later read sees what a read of the file would (only this process writes it).
struct ProfileFile {
    bool read = false;
    eng::Device::Read status = eng::Device::Read::Missing;
    std::string text;
};
ProfileFile g_file;

// A profile that exists but cannot be read is never overwritten: progress stays in
// memory for this run, as with an unwritable documents directory.
bool profile_unreadable() { return g_file.read && g_file.status == eng::Device::Read::Unreadable; }

// Profile writes synced and renamed behind the game (profile_write_behind): one thread
// finishes them in the order they were begun, so the file ends as the last write left it
// and a crash at any moment leaves one whole profile or the one before. The data sync is
// the disk's time, a wait the game need not make.
class WriteBehind {
public:
    ~WriteBehind() { stop(); }
    void set(bool on) {
        if (!on) stop();
        on_ = on;
    }
    bool on() const { return on_; }
    // Finishes w behind the game (at once, here, when no thread can be started).
    void post(eng::Device::PendingWrite w) {
        if (!thread_.joinable()) {
            try {
                thread_ = std::thread([this] { run(); });
            } catch (const std::system_error&) {
                finish(w);
                return;
            }
        }
        std::lock_guard<std::mutex> lock(m_);
        queue_.push_back(std::move(w));
        wake_.notify_one();
    }
    // Waits until every write posted so far has finished.
    void drain() {
        std::unique_lock<std::mutex> lock(m_);
        idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    }
    // A write behind the game failed since the last call (said on stderr as it failed).
    bool failed_since() { return failed_.exchange(false); }

private:
    void finish(eng::Device::PendingWrite& w) {
        if (!eng::Device::write_file_finish(w)) failed_ = true;
    }
    void run() {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
            if (queue_.empty()) return;  // quit, with nothing left to finish
            eng::Device::PendingWrite w = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            lock.unlock();
            finish(w);
            lock.lock();
            busy_ = false;
            if (queue_.empty()) idle_.notify_all();
        }
    }
    void stop() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(m_);
            quit_ = true;
            wake_.notify_one();
        }
        thread_.join();  // the thread finishes what is queued first
        quit_ = false;
        thread_ = std::thread();
    }

    bool on_ = false;
    std::mutex m_;
    std::condition_variable wake_, idle_;
    std::deque<eng::Device::PendingWrite> queue_;
    bool busy_ = false, quit_ = false;
    std::atomic<bool> failed_{false};
    std::thread thread_;
};
WriteBehind g_behind;

// The profile's bytes written at `path`: behind the game while that is on, else at once.
bool write_profile_file(const std::string& path, const std::string& text) {
    if (!g_behind.on()) return eng::Device::write_file_atomic(path, text);
    eng::Device::PendingWrite w;
    if (!eng::Device::write_file_begin(path, text, w)) return false;
    g_behind.post(std::move(w));
    return true;
}

// The profile's fields in file order.
std::vector<int*> profile_fields() {
    GameState& g = game_state;
    // Grow both lists to their full size first: the addresses taken below must stay valid.
    g.common.acilanbolumler[tun::villages];
    g.common.map_score[tun::villages];
    std::vector<int*> f;
    f.push_back(&g.common.toplam_elmas);
    for (int i = 1; i <= tun::villages; ++i) f.push_back(&g.common.acilanbolumler[i]);
    for (int i = 1; i <= tun::villages; ++i) f.push_back(&g.common.map_score[i]);
    f.push_back(&g.common.sesler_acik);
    f.push_back(&g.common.muzikler_acik);
    f.push_back(&g.common.face_publish_edildi);
    return f;
}

// Values 2 to 13 (the open villages) and 26 to 28 (the switches) are 0/1 flags.
bool is_flag(std::size_t i) { return (i >= 1 && i <= 12) || i >= 25; }

// A plain decimal whole number that fits an int; a flag is 0 or 1. A count above
// tun::counter_max (an earlier build could save up to the int limit) is taken as
// tun::counter_max. False for anything else.
bool parse_value(const std::string& token, bool flag, int& out) {
    if (token.empty() || token.size() > 10) return false;
    long long v = 0;
    for (char c : token) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        v = v * 10 + (c - '0');
    }
    if (v > INT_MAX) return false;
    if (flag && v > 1) return false;
    out = static_cast<int>(std::min<long long>(v, tun::counter_max));
    return true;
}

std::vector<std::string> tokens_of(const std::string& text) {
    std::vector<std::string> t;
    std::string cur;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (!cur.empty()) t.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) t.push_back(cur);
    return t;
}

ProfileValues current_values() {
    const std::vector<int*> fields = profile_fields();
    ProfileValues v{};
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = *fields[i];
    return v;
}

// ============================================================================================
// [SECTION] The file
// ============================================================================================

// The profile's words, one per line, into `out`: Missing (nothing there, or not a regular
// file: a directory, a FIFO, a dangling link), Unreadable (there but cannot be read), Ok.
// Opened without waiting, so nothing in its place holds the game.
eng::Device::Read read_words(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const bool missing = errno == ENOENT || errno == ENOTDIR || errno == ENXIO;
        return missing ? eng::Device::Read::Missing : eng::Device::Read::Unreadable;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return eng::Device::Read::Missing;
    }
    std::vector<std::string> words;
    std::string word;
    std::size_t blanks = 0;
    bool done = false;  // the words are all in, or a word or the white space is too long
    char buf[16384];
    eng::Device::Read result = eng::Device::Read::Ok;
    while (!done) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) result = eng::Device::Read::Unreadable;
        if (n <= 0) break;
        for (ssize_t i = 0; i < n && !done; ++i) {
            const char c = buf[i];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                if (!word.empty()) words.push_back(word);
                word.clear();
                done = words.size() == kMaxProfileWords || ++blanks > kMaxBlankBytes;
            } else {
                word += c;  // kept one byte too long: damage, whatever follows
                done = word.size() > kMaxWordBytes;
            }
        }
    }
    if (!word.empty() && words.size() < kMaxProfileWords) words.push_back(word);
    // Cut off by the bound on white space before all the values: the missing ones are damage.
    if (blanks > kMaxBlankBytes && words.size() < kMaxProfileWords) words.push_back("?");
    ::close(fd);
    if (result != eng::Device::Read::Ok) return result;
    out.clear();
    for (const std::string& w : words) out += (out.empty() ? "" : "\n") + w;
    return result;
}

// A damaged profile is kept as profil.txt.damaged (the latest one) before anything is
// written over it: a second name for the same file (nothing copied, however large), or a
// copy of its bytes where the file system has no such names.
// Returns the copy's path; empty when it could not be made.
std::string keep_damaged_copy() {
    g_behind.drain();
    eng::Device& d = eng::device();
    const std::string from = d.docs_path(kProfile);
    std::string to = d.docs_path(kDamagedCopy);
    ::unlink(to.c_str());
    bool kept = ::link(from.c_str(), to.c_str()) == 0;
    std::string bytes;
    if (!kept && eng::Device::read_file(from, bytes)) kept = eng::Device::write_file_atomic(to, bytes);
    if (!kept) to.clear();
    return to;
}

const std::string& profile_read() {
    if (!g_file.read) {
        g_behind.drain();
        g_file.status = read_words(eng::device().docs_path(kProfile), g_file.text);
        g_file.read = true;
    }
    if (g_file.status != eng::Device::Read::Ok) g_file.text.clear();
    return g_file.text;
}

// The profile is always the game's own file: a link in its place (to a file kept
// elsewhere, or to nothing) is replaced at the first write, as every file the game writes
// replaces what stood at its name, and never written through, so what it pointed to stays
// as it was. Said once, naming where the link pointed (the values read through it are kept).
void say_if_link(const std::string& path) {
    struct stat st;
    if (g_link_said || ::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return;
    g_link_said = true;
    char target[4096];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
    const std::string to = n > 0 ? std::string(target, static_cast<std::size_t>(n)) : "?";
    console("profil.txt is a link to " + to + "; the game writes its own profile in its place (" + to +
            " is left as it is)");
}

// A write behind the game that failed is said as a write that fails at once is, once.
void say_write_failure() {
    if (g_write_failure_said) return;
    console("profil.txt cannot be written in " + eng::device().docs_dir +
            "; progress is kept until the game closes");
    g_write_failure_said = true;
}

bool write_profile(bool say) {
    if (profile_unreadable() || g_in_memory) return false;  // said once when it was found
    const std::string path = eng::device().docs_path(kProfile);
    say_if_link(path);
    const std::string text = profile_text();
    if (g_behind.failed_since()) say_write_failure();
    if (!write_profile_file(path, text)) {
        say_write_failure();
        return false;
    }
    g_file = ProfileFile{true, eng::Device::Read::Ok, text};
    if (say) console("dosya yazildi");
    return true;
}

}  // namespace

// ============================================================================================
// [SECTION] Interface
// ============================================================================================

void profile_keep_in_memory(const std::string& why) {
    g_in_memory = true;
    console(why + "; progress is kept until the game closes");
}

void profile_write_behind(bool on) {
    g_behind.set(on);
    if (!on && g_behind.failed_since()) say_write_failure();
}

void profile_reset_notices() {
    g_in_memory = false;
    g_link_said = false;
    g_write_failure_said = false;
    g_damage_said = false;
    g_unreadable_said = false;
    g_file = ProfileFile{};
}

std::string profile_format(const ProfileValues& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        out += std::to_string(values[i]);
        if (i + 1 < values.size()) out += '\n';
    }
    return out;
}

bool profile_parse(const std::string& text, ProfileValues& values) {
    const std::vector<std::string> tokens = tokens_of(text);
    bool damaged = false;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i >= tokens.size()) {
            // A profile of an earlier build lacks only the last value: not damage.
            if (i + 1 < values.size()) damaged = true;
            break;
        }
        int v;
        if (parse_value(tokens[i], is_flag(i), v))
            values[i] = v;
        else
            damaged = true;
    }
    return !damaged;
}

std::string profile_text() { return profile_format(current_values()); }

void dosya_oku() {
    const std::string& text = profile_read();
    switch (g_file.status) {
        case eng::Device::Read::Missing: return;
        case eng::Device::Read::Unreadable:
            if (!g_unreadable_said)
                console("profil.txt cannot be read in " + eng::device().docs_dir +
                        "; it is left as it is and progress is kept until the game closes");
            g_unreadable_said = true;
            return;
        case eng::Device::Read::TooLarge:  // not given by the reader of words
        case eng::Device::Read::Ok: break;
    }
    ProfileValues values = current_values();
    const bool intact = profile_parse(text, values);
    const std::vector<int*> fields = profile_fields();
    for (std::size_t i = 0; i < values.size(); ++i) *fields[i] = values[i];
    game_state.common.acilanbolumler[1] = 1;
    if (!intact && !g_damage_said) {
        const std::string copy = g_in_memory ? "" : keep_damaged_copy();
        console("profil.txt is damaged: its unreadable values were left as they were" +
                (copy.empty() ? "" : "; it is kept as " + copy));
        g_damage_said = true;
    }
}

void dosyaya_yaz() { write_profile(true); }

void ilk_dosya_olustur() {
    eng::Device& d = eng::device();
    if (eng::Device::file_exists(d.docs_path(kMarker))) {
        console("Build exist");
        console("File exists");
        return;
    }
    dosya_oku();
    // An unreadable profile is not taken over: the first-run step waits for a start
    // that can read it.
    if (profile_unreadable() || g_in_memory) return;
    write_profile(false);
    eng::Device::write_file_atomic(d.docs_path(kMarker), "0");
}
