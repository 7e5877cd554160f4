/*
 * Backs the test helpers with POSIX calls, standard streams and the engine's file reader; failing
 * to make a directory, open one or start a command gives a fallback value, not an exception.
 */
#include "test_io.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/device.h"

std::string temp_dir(const std::string& what) {
    std::string tmpl = "/tmp/brimholt-" + what + "-XXXXXX";
    // mkdtemp fills in the X's inside tmpl, so d points into a local; the returned string is a
    // copy.
    const char* d = mkdtemp(tmpl.data());
    return d ? d : "/tmp";
}

std::string read_text(const std::string& path) {
    std::string text;
    eng::Device::read_file(path, text);
    return text;
}

void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::set<std::string> names_in(const std::string& dir) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        names.insert(e.path().filename().string());
    return names;
}

int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    // Moving on by one finds overlaps: "aa" in "aaa" counts 2.
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

int run_command(const std::string& cmd, std::string& output) {
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    // pclose waits for the shell; one ended by a signal gives -1.
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
