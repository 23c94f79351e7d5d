// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and rewriting the settings file.  One reader of its lines serves
// both: the choices come from it, and a rewrite changes only the values of
// the entries changed in play, so comments, order, unknown entries and what
// another game or the player wrote meanwhile stay.  The rewrite runs on a
// thread of its own: its fsync may take seconds on a slow disk.
#include "platform/settings.h"

#include "platform/datafile.h"
#include "platform/savefile.h"
#include "platform/text.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <set>
#include <sys/file.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

const std::string section = "[brakmoor]";
const std::string bom = "\xEF\xBB\xBF";  // the byte-order mark some editors write: harmless
// Far above any file of these few lines, comments and all: a bigger one is
// no settings file.
constexpr std::size_t settingslimit = 64 * 1024;
// Another game holds the folder's lock for one write, a second or two on a
// slow disk; past this it is stuck.
constexpr std::chrono::seconds lockbound{10};
constexpr int maxlinks = 40;  // as the kernel's own bound on links followed

std::string ignored(const std::string& path, const std::string& why)
{
    return "brakmoor: ignored the settings file " + shown_whole(path) + ": " + why + "; using the defaults";
}

std::string cannotsave(const std::string& dir, const std::string& why)
{
    return "brakmoor: cannot save the settings in " + shown_whole(dir) + ": " + why;
}

// One line of the file, as offsets into its text.
struct Line {
    std::size_t begin = 0, end = 0;  // the line, without its '\n'
    std::size_t from = 0, to = 0;    // an entry's value
    std::string name;                // an entry's name; empty on any other line
    bool ours = false;               // in the [brakmoor] section
};

// The file's text read line by line.
struct Parsed {
    std::vector<Line> lines;
    std::string damage;               // why the file is ignored whole; empty when it is not
    std::vector<std::string> faults;  // the first maxwarnings bad lines, as a warning says each
    std::size_t morefaults = 0;       // how many more there are
    std::string repeated;             // the first entry named twice, shown
    Choices choices;
    std::optional<std::size_t> lastours;  // the last line of the first [brakmoor] section's body
};

bool is_text(const std::string& text)
{
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if ((b < ' ' && b != '\t' && b != '\n' && b != '\r') || b == 0x7f)
            return false;
    }
    return true;
}

Parsed parse(const std::string& text)
{
    Parsed p;
    if (!is_text(text)) {
        p.damage = "it is not a text file";
        return p;
    }
    const auto fault = [&](const std::string& why) {
        if (p.faults.size() < maxwarnings)
            p.faults.push_back(why);
        else
            ++p.morefaults;
    };
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    std::set<std::string> seen;
    bool header = false;    // a section has begun
    bool ours = false;      // the lines are in a [brakmoor] section
    bool firstours = true;  // ... in the first one, where new entries go
    std::size_t start = text.rfind(bom, 0) == 0 ? bom.size() : 0;
    while (start < text.size()) {
        Line l;
        l.begin = start;
        l.end = std::min(text.find('\n', start), text.size());
        start = l.end + 1;
        std::size_t a = l.begin, b = l.end;
        while (a < b && blank(text[a]))
            ++a;
        while (b > a && blank(text[b - 1]))
            --b;
        const std::string trimmed = text.substr(a, b - a);
        const std::size_t at = p.lines.size();
        p.lines.push_back(l);
        if (trimmed.empty() || trimmed[0] == '#')
            continue;
        if (trimmed[0] == '[') {
            if (ours && trimmed != section)
                firstours = false;
            header = true;
            ours = trimmed == section;
            if (ours && firstours && !p.lastours)
                p.lastours = at;
            if (!ours)
                fault("unknown section " + shown(trimmed) + "; passed over with its entries");
            continue;
        }
        const std::size_t equals = trimmed.find('=');
        std::string name = trimmed.substr(0, equals);
        name.erase(name.find_last_not_of(" \t") + 1);
        if (equals != std::string::npos && name.empty()) {
            p.damage = "a line with no name before its '='";
            return p;
        }
        if (ours && firstours)
            p.lastours = at;
        if (header && !ours)
            continue;  // in an unknown section, which was said
        if (equals == std::string::npos) {
            fault("the line '" + shown(trimmed) + "' is no entry; passed over");
            continue;
        }
        if (!header) {
            fault("entry '" + shown(name) + "' outside the " + section + " section; passed over");
            continue;
        }
        Line& e = p.lines[at];
        e.from = a + equals + 1;
        while (e.from < b && blank(text[e.from]))
            ++e.from;
        e.to = std::max(b, e.from);
        e.ours = true;
        e.name = name;
        const std::string value = text.substr(e.from, e.to - e.from);
        const Choice* entry = choicekeyed(name);
        if (!seen.insert(name).second) {
            if (p.repeated.empty())
                p.repeated = shown(name);
        } else if (!entry)
            fault("unknown entry '" + shown(name) + "'; passed over");
        else if (!entry->read(p.choices, value))
            fault(name + " = '" + shown(value) + "' is not " + entry->wants + "; its default holds");
    }
    return p;
}

// The text of `p` with the entries set in `changed` given their values: an
// entry's line that counts keeps everything but its value, and a missing
// entry goes after the first [brakmoor] section's last line, or in a new
// section at the end.
std::string merged(const std::string& text, const Parsed& p, const Choices& changed)
{
    std::vector<std::optional<std::string>> value(p.lines.size());
    std::string added;
    for (const Choice& e : choicetable()) {
        const std::optional<std::string> v = e.write ? e.write(changed) : std::nullopt;
        if (!v)
            continue;
        bool found = false;
        for (std::size_t i = 0; i < p.lines.size() && !found; ++i)
            if (p.lines[i].ours && p.lines[i].name == e.key) {
                value[i] = *v;
                found = true;
            }
        if (!found)
            added += std::string(e.key) + " = " + *v + "\n";
    }
    std::string out = text.substr(0, p.lines.empty() ? text.size() : p.lines.front().begin);
    for (std::size_t i = 0; i < p.lines.size(); ++i) {
        const Line& l = p.lines[i];
        if (value[i])
            out += text.substr(l.begin, l.from - l.begin) + *value[i] + text.substr(l.to, l.end - l.to);
        else
            out += text.substr(l.begin, l.end - l.begin);
        if (l.end < text.size())
            out += '\n';
        if (p.lastours && *p.lastours == i && !added.empty()) {
            if (l.end >= text.size())
                out += '\n';
            out += added;
            added.clear();
        }
    }
    if (!added.empty()) {
        if (!out.empty() && out.back() != '\n')
            out += '\n';
        out += section + "\n" + added;
    }
    return out;
}

std::string folder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The file `path` names once its symbolic links are followed (a link into a
// folder of dotfiles is replaced by nothing but its target); empty, with
// errno set, when they cannot be.
std::string through_links(std::string path)
{
    for (int hops = 0; hops < maxlinks; ++hops) {
        char target[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
        if (n < 0)
            return errno == EINVAL || errno == ENOENT ? path : std::string();
        target[n] = '\0';
        path = target[0] == '/' ? std::string(target) : folder(path) + "/" + target;
    }
    errno = ELOOP;
    return {};
}

// Holds the lock on the folder `dir` that every game takes to rewrite a
// settings file in it.  A file system that has no such locks goes unlocked.
class FolderLock {
public:
    explicit FolderLock(const std::string& dir) : fd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd < 0) {
            error = errno;
            return;
        }
        const auto until = std::chrono::steady_clock::now() + lockbound;
        while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR)
                return;
            if (std::chrono::steady_clock::now() >= until) {
                error = EWOULDBLOCK;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~FolderLock()
    {
        if (fd >= 0)
            close(fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    int error = 0;  // why the folder could not be locked, or 0

private:
    int fd;
};

// The handed writes: the entries waiting, and whether one is being written.
struct Writer {
    std::mutex m;
    std::condition_variable changed;
    std::string dir;
    Choices waiting;
    bool any = false;     // entries are waiting
    bool busy = false;    // the thread writes
    std::string failed;   // the folder whose write failed and was said
    pid_t owner = 0;      // the process whose thread serves it
};
// Never destroyed: the thread may still wait on it while the process exits.
Writer* writer = nullptr;

void serve(Writer* w)
{
    std::unique_lock<std::mutex> hold(w->m);
    for (;;) {
        w->changed.wait(hold, [&] { return w->any; });
        const Choices these = w->waiting;
        const std::string dir = w->dir;
        w->waiting = Choices{};
        w->any = false;
        w->busy = true;
        const bool write = w->failed != dir;
        hold.unlock();
        std::string warning;
        const bool ok = !write || update_settings(dir, these, warning);
        if (!ok)
            std::fprintf(stderr, "%s\n", warning.c_str());
        hold.lock();
        if (!ok)
            w->failed = dir;
        w->busy = false;
        handed_write_done();
        w->changed.notify_all();
    }
}

}  // namespace

std::string settingsdir() { return xdg_path("XDG_CONFIG_HOME", ".config", "brakmoor"); }

std::string settingsfile(const std::string& dir)
{
    return dir + "/settings.cfg";
}

SettingsRead read_settings(const std::string& path)
{
    SettingsRead r;
    const auto damaged = [&](const std::string& why) {
        r.warnings = {ignored(path, why)};
        r.damaged = true;
        return r;
    };
    using Fault = FileRead::Fault;
    const std::string toobig = "it holds more than " + std::to_string(settingslimit / 1024) + " KiB";
    const FileRead file = read_within(path.c_str(), settingslimit);
    switch (file.fault) {
    case Fault::none:
        break;
    case Fault::missing:
        return r;
    case Fault::directory:
        return damaged("it is a directory");
    case Fault::special:
        return damaged("it is not a regular file");
    case Fault::toolarge:
        return damaged(toobig);
    case Fault::cannot:
        return damaged(std::strerror(file.error));
    case Fault::changed:
        return damaged("it changed while it was read, or " + toobig);
    }
    const Parsed p = parse(std::string(file.bytes.begin(), file.bytes.end()));
    if (!p.damage.empty())
        return damaged(p.damage);
    r.choices = p.choices;
    const std::string about = "brakmoor: the settings file " + shown_whole(path);
    for (const std::string& why : p.faults)
        r.warnings.push_back(about + ": " + why);
    if (p.morefaults)
        r.warnings.push_back(about + ": " + std::to_string(p.morefaults) + " more bad lines passed over");
    if (!p.repeated.empty())
        r.warnings.push_back(about + " names " + p.repeated + " more than once; the first one counts");
    return r;
}

bool update_settings(const std::string& dir, const Choices& changed, std::string& warning)
{
    warning.clear();
    if (dir.empty()) {
        warning = cannotsave("the config directory", "neither XDG_CONFIG_HOME nor HOME is an absolute path");
        return false;
    }
    if (const int error = make_dirs(dir)) {
        warning = cannotsave(dir, std::strerror(error));
        return false;
    }
    const std::string path = through_links(settingsfile(dir));
    if (path.empty()) {
        warning = cannotsave(dir, std::strerror(errno));
        return false;
    }
    const FolderLock lock(folder(path));
    if (lock.error) {
        warning = cannotsave(dir, lock.error == EWOULDBLOCK ? "another game holds the folder's lock" : std::strerror(lock.error));
        return false;
    }
    const FileRead file = read_within(path.c_str(), settingslimit);
    if (file.fault != FileRead::Fault::none && file.fault != FileRead::Fault::missing) {
        warning = cannotsave(dir, file.fault == FileRead::Fault::directory
                                      ? "the file's place is a directory"
                                      : shown_whole(path) + " cannot be read, or holds more than " +
                                            std::to_string(settingslimit / 1024) + " KiB");
        return false;
    }
    const std::string text(file.bytes.begin(), file.bytes.end());
    const Parsed p = parse(text);
    if (!p.damage.empty()) {
        warning = cannotsave(dir, shown_whole(path) + " is damaged (" + p.damage + ") and is left as it is");
        return false;
    }
    const std::string out = merged(text, p, changed);
    if (out == text)
        return true;  // nothing to change: no write
    if (const int error = write_whole(path, out)) {
        warning = cannotsave(dir, std::strerror(error));
        return false;
    }
    return true;
}

void update_settings_later(const std::string& dir, const Choices& changed)
{
    if (!writer || writer->owner != getpid()) {
        // A forked child has none of its parent's threads.
        auto* w = new Writer;
        w->owner = getpid();
        try {
            std::thread(serve, w).detach();
        } catch (const std::system_error&) {
            delete w;
            std::string warning;  // no thread to be had: written here, then
            if (!update_settings(dir, changed, warning))
                std::fprintf(stderr, "%s\n", warning.c_str());
            return;
        }
        writer = w;
        std::atexit(settings_updated);
    }
    std::lock_guard<std::mutex> hold(writer->m);
    if (!writer->any)
        write_handed_over();
    writer->any = true;
    writer->dir = dir;
    writer->waiting = over(changed, writer->waiting);
    writer->changed.notify_all();
}

void settings_updated()
{
    if (!writer || writer->owner != getpid())
        return;
    std::unique_lock<std::mutex> hold(writer->m);
    writer->changed.wait(hold, [] { return !writer->any && !writer->busy; });
}

void sweep_settings(const std::string& dir)
{
    const auto sweep_beside = [](const std::string& file) {
        const std::string folder = file.substr(0, file.rfind('/'));
        Leftovers what;
        what.ours = [&](const std::string& name) { return folder + "/" + name == file; };
        sweep_temporaries(folder, what);
    };
    if (dir.empty())
        return;
    const std::string file = settingsfile(dir);
    sweep_beside(file);
    if (char* target = realpath(file.c_str(), nullptr)) {
        const std::string resolved = target;
        std::free(target);
        if (resolved != file)
            sweep_beside(resolved);
    }
}

namespace {

std::optional<std::string> keptin;  // the folder keep_settings writes to; none for settingsdir()'s
bool keepable = true;               // its file may be rewritten

}  // namespace

void keep_settings_in(const std::string& dir, bool savable)
{
    keptin = dir;
    keepable = savable;
}

void keep_settings(const Choices& changed)
{
    if (keepable)
        update_settings_later(keptin ? *keptin : settingsdir(), changed);
}
