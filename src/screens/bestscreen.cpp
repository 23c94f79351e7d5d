// SPDX-License-Identifier: GPL-3.0-or-later
// The best-games screen and its reader.  Playing a replay uses the game's
// global state and the turn clock the timer shares, so the files the index
// does not know are played in a child process, which has no timer thread
// and none of the parent's state to disturb; it writes each entry as an
// index line to a pipe that the screen drains without blocking.
#include "screens/bestscreen.h"

#include "frame/canvas.h"
#include "frame/flags.h"
#include "frame/loop.h"
#include "screens/best.h"
#include "screens/replay.h"

#include <allegro.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

int BestLoop::selected = 0;

namespace {

std::string dir;
std::string indexpath;
BestIndex entries;                 // every file of the folder read so far
std::vector<ReplayEntry> best;     // the rows shown
std::size_t files = 0;             // files in the folder
int foldererror = 0;               // errno of listing the folder, ENOENT for a missing one
bool readerfailed = false;         // the reading process could not be started
pid_t reader = -1;                 // the reading process, while it runs
int readerpipe = -1;
std::string pending;               // a line the reader has not finished writing
bool upheld = true, downheld = true, spaceheld = true, escheld = true;
bool back = false;
std::string chosenname;

// The child: plays each file and writes its entry, then leaves without the
// parent's exit handlers, which would shut down the parent's display.
[[noreturn]] void read_in_child(const std::vector<ReplayFile>& todo, int out, pid_t parent)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(0);
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS})
        std::signal(s, SIG_DFL);
    std::signal(SIGPIPE, SIG_DFL);  // the screen gone: so is the reader
    for (const ReplayFile& f : todo) {
        const ReplayEntry e = read_entry(dir, f);
        if (!e.refusal.empty())
            std::fprintf(stderr, "brakmoor: passed over, not a replay: %s\n", e.refusal.c_str());
        const std::string line = entry_line(e) + "\n";
        for (std::size_t at = 0; at < line.size();) {
            const ssize_t n = write(out, line.data() + at, line.size() - at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                _exit(1);
            at += static_cast<std::size_t>(n);
        }
    }
    _exit(0);
}

void start_reader(const std::vector<ReplayFile>& todo)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        readerfailed = true;
        return;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        read_in_child(todo, ends[1], parent);
    }
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        readerfailed = true;
        return;
    }
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    reader = pid;
    readerpipe = ends[0];
}

void keep_index()
{
    std::string warning;
    if (!indexpath.empty() && !write_index(indexpath, entries, warning))
        std::fprintf(stderr, "%s\n", warning.c_str());
}

void end_reader(bool stop)
{
    if (reader < 0)
        return;
    if (stop)
        kill(reader, SIGKILL);
    close(readerpipe);
    readerpipe = -1;
    while (waitpid(reader, nullptr, 0) < 0 && errno == EINTR) {
    }
    reader = -1;
    keep_index();
}

// Takes what the reader has written; true when anything came.
bool drain_reader()
{
    bool came = false;
    char chunk[4096];
    for (;;) {
        const ssize_t n = read(readerpipe, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;  // nothing more for now
        if (n == 0) {
            end_reader(false);
            break;
        }
        pending.append(chunk, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            try {
                ReplayEntry e = entry_from_line(pending.substr(0, end));
                const std::string name = e.file.name;
                entries[name] = std::move(e);
                came = true;
            } catch (const std::invalid_argument&) {
            }
            pending.erase(0, end + 1);
        }
    }
    return came;
}

// A fresh press of `down`, against its latch.
bool fresh(bool down, bool& held)
{
    const bool press = down && !held;
    held = down;
    return press;
}

void line(const std::string& text, int y, int fg = makecol(255, 255, 255), int bg = makecol(0, 0, 0))
{
    textout_ex(buffer, font, text.c_str(), 8, y, fg, bg);
}

}  // namespace

void BestLoop::initialize()
{
    dir = replaydir();
    indexpath = bestindexpath();
    entries.clear();
    pending.clear();
    readerfailed = false;
    back = false;
    chosenname.clear();
    upheld = downheld = spaceheld = escheld = true;
    std::vector<ReplayFile> folder;
    foldererror = dir.empty() ? ENOENT : list_replays(dir, folder);
    files = folder.size();
    const BestIndex index = indexpath.empty() ? BestIndex() : read_index(indexpath);
    std::vector<ReplayFile> todo;
    for (const ReplayFile& f : folder) {
        if (const ReplayEntry* e = indexed(index, f))
            entries[f.name] = *e;
        else
            todo.push_back(f);
    }
    if (!todo.empty())
        start_reader(todo);
    else if (!foldererror && index.size() != entries.size())
        keep_index();  // files went
    best = best_of(entries);
    // A file gone since the row was chosen.
    if (selected >= static_cast<int>(best.size()))
        selected = best.empty() ? 0 : static_cast<int>(best.size()) - 1;
}

bool BestLoop::quitcondition() { return back || !chosenname.empty(); }

void BestLoop::logic()
{
    if (reader >= 0 && drain_reader())
        best = best_of(entries);
    const int rows = static_cast<int>(best.size());
    if (fresh(key[KEY_UP], upheld) && rows)
        selected = (selected + rows - 1) % rows;
    if (fresh(key[KEY_DOWN], downheld) && rows)
        selected = (selected + 1) % rows;
    if (fresh(key[KEY_SPACE], spaceheld) && rows)
        chosenname = best[static_cast<std::size_t>(selected)].file.name;
    if (fresh(key[KEY_ESC], escheld))
        back = true;
}

void BestLoop::draw()
{
    clear_to_color(buffer, makecol(255, 0, 0));
    const int heading = makecol(240, 126, 114);
    line("Best games", 1, heading);
    const bool reading = reader >= 0;
    if (!best.empty())
        line(" # Score Size/Max", 11, heading);
    if (best.empty() && !reading) {
        static const char* const none[] = {"No games kept.", "Play with", "--record, or", "record = yes",
                                           "in the settings,", "to keep them.", nullptr};
        static const char* const cannot[] = {"The replays", "cannot be read.", nullptr};
        const char* const* text = (foldererror && foldererror != ENOENT) || readerfailed ? cannot : none;
        for (int i = 0; text[i]; ++i)
            line(text[i], 20 + 11 * i);
    }
    char row[48];
    for (std::size_t i = 0; i < best.size(); ++i) {
        const GameFigures& f = best[i].figures;
        std::snprintf(row, sizeof row, "%2zu%6u %4u/%u", i + 1, f.score, f.size, f.largest);
        const int y = 20 + 8 * static_cast<int>(i);
        if (static_cast<int>(i) == selected)
            line(row, y, makecol(100, 100, 100), makecol(255, 255, 255));
        else
            line(row, y);
    }
    // Paused (a window without the focus), the pause sign stands where the
    // lines below the list are, and they are left out.
    if (paused)
        return;
    if (reading) {
        std::snprintf(row, sizeof row, "Read %zu/%zu", entries.size(), files);
        line(row, 103);
    } else if (!best.empty()) {
        const ReplayEntry& e = best[static_cast<std::size_t>(selected)];
        line(endname(e.figures.end), 103);
        line(playedname(e.played()), 112);
    }
}

std::string BestLoop::chosen() { return chosenname; }

bool BestLoop::reading() { return reader >= 0; }

void BestLoop::finish() { end_reader(true); }

void show_best()
{
    BestLoop::selected = 0;
    for (;;) {
        loop<BestLoop>();
        BestLoop::finish();
        if (BestLoop::chosen().empty())
            return;
        try {
            playback = read_replay(dir + "/" + BestLoop::chosen());
        } catch (const std::invalid_argument& e) {
            std::fprintf(stderr, "brakmoor: %s\n", e.what());
            continue;
        }
        loop<PlaybackLoop>();
        if (dead && !PlaybackLoop::escaped())
            loop<PlaybackOverLoop>();
    }
}
