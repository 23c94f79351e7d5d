// SPDX-License-Identifier: GPL-3.0-or-later
// Listing the best games: the replay folder's files, their figures from the
// index where it knows the file as it is, else from playing the replay
// headless through the one runner, and the index written back whole.  The
// index is JSON lines, a heading then one entry a line, so that the
// best-games screen's reader can hand entries over as they come.
#include "screens/best.h"

#include "frame/flags.h"
#include "platform/datafile.h"
#include "platform/json.h"
#include "platform/savefile.h"
#include "platform/text.h"
#include "playfield/lists.h"
#include "screens/runner.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>

namespace {

// The index is the figures of this game's rules: another version's is dropped.
const std::string indexheading =
    nlohmann::json({{"index", "brakmoor best games"}, {"version", BRAKMOOR_VERSION}}).dump();
// 64 MiB, the size limit read_index hands to read_datafile.
constexpr std::size_t largestindex = 64u << 20;

// A name's position is the GameEnd value it stands for: endname indexes by that value and
// entry_from_line casts the position back, so this array and the enum must change together. The
// words are also stored in the index; renaming one makes a stored line that holds the old word
// unreadable, and read_index then drops the whole index.
const char* const endnames[] = {"lost", "abandoned", "cut short"};

}  // namespace

std::string bestindexpath() { return xdg_path("XDG_CACHE_HOME", ".cache", "brakmoor/best.json"); }

// Returns 0, or the errno of a folder that cannot be opened; `files` is emptied first either way.
int list_replays(const std::string& dir, std::vector<ReplayFile>& files)
{
    files.clear();
    const std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(dir.c_str()), closedir);
    if (!d)
        return errno;
    while (const dirent* e = readdir(d.get())) {
        // Passes over "." and ".." along with every hidden file.
        if (e->d_name[0] == '.')
            continue;
        ReplayFile f;
        f.name = e->d_name;
        struct stat st {};
        // Looked up relative to the open folder, and flags of 0 follow symbolic links: a link to a
        // regular file counts as regular, a dangling one is left out.
        if (fstatat(dirfd(d.get()), e->d_name, &st, 0) != 0)
            continue;  // gone since the folder was read
        f.bytes = st.st_size;
        // Nanoseconds since the epoch, so 2 s and 5 ns gives 2000000005; indexed() compares it
        // exactly.
        f.modified = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        f.regular = S_ISREG(st.st_mode);
        files.push_back(f);
    }
    // readdir promises no order; sorting by name makes the replays get read in the same order each
    // time.
    std::sort(files.begin(), files.end(), [](const ReplayFile& a, const ReplayFile& b) { return a.name < b.name; });
    return 0;
}

// Plays in the process's one set of game globals and takes the figures from them afterwards, so it
// must not run while another game is in progress.
GameFigures play_headless(const ScriptGame& game)
{
    start_game(game.seed, game.other_count0, script_smell(0));
    GameFigures f;
    bool over = false;
    // Stops after the first step that ends the game and ignores the steps behind it; a script
    // without steps plays none and counts as cut short.
    for (std::size_t i = 0; i < game.steps.size() && !over; ++i) {
        step_game(game.steps[i]);
        over = GameLoop::quitcondition();
    }
    f.score = kills;
    f.size = empire;
    f.largest = maxempire;
    // `dead` is asked only once the game is over: steps that run out first mean cut short, and a
    // game that ended with the player alive was abandoned.
    f.end = !over ? GameEnd::cutshort : dead ? GameEnd::lost : GameEnd::abandoned;
    return f;
}

// A file that is no replay still yields an entry, with `refusal` set and the figures left at their
// defaults, so the index remembers it and it is not tried again until it changes.
ReplayEntry read_entry(const std::string& dir, const ReplayFile& file)
{
    ReplayEntry e;
    e.file = file;
    const std::string path = dir + "/" + file.name;
    // Tested before the path is opened, since opening a FIFO, for one, can block until a writer
    // comes.
    if (!file.regular) {
        e.refusal = shown_whole(path) + " is not a regular file";
        return e;
    }
    try {
        e.figures = play_headless(read_replay(path));
    } catch (const std::invalid_argument& why) {
        e.refusal = why.what();
    }
    return e;
}

// The dump has no indentation and JSON escapes a newline inside a name, so an entry stays on one
// line, as read_index needs.
std::string entry_line(const ReplayEntry& e)
{
    nlohmann::ordered_json j = {{"name", e.file.name}, {"bytes", e.file.bytes}, {"modified", e.file.modified}};
    // Written only when false; entry_from_line takes a missing key as true.
    if (!e.file.regular)
        j["regular"] = false;
    if (!e.refusal.empty()) {
        j["refusal"] = e.refusal;
    } else {
        j["score"] = e.figures.score;
        j["size"] = e.figures.size;
        j["largest"] = e.figures.largest;
        j["end"] = endname(e.figures.end);
    }
    // A name that is not UTF-8 is kept with U+FFFD in its place: such a file
    // never matches its entry and is played again each time.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// A missing key or a value of the wrong type throws a library exception, turned below into
// std::invalid_argument, the type read_index catches.
ReplayEntry entry_from_line(const std::string& line)
{
    const nlohmann::json j = parse_json(line);
    try {
        ReplayEntry e;
        e.file.name = j.at("name").get<std::string>();
        e.file.bytes = j.at("bytes").get<long long>();
        e.file.modified = j.at("modified").get<long long>();
        e.file.regular = j.value("regular", true);
        if (j.contains("refusal")) {
            e.refusal = j.at("refusal").get<std::string>();
            // An empty refusal means a good replay everywhere else, so accepting one here would
            // list a game with default figures.
            if (e.refusal.empty())
                throw std::invalid_argument("an empty refusal");
            return e;
        }
        e.figures.score = j.at("score").get<unsigned int>();
        e.figures.size = j.at("size").get<unsigned int>();
        e.figures.largest = j.at("largest").get<unsigned int>();
        const std::string end = j.at("end").get<std::string>();
        const auto at = std::find(std::begin(endnames), std::end(endnames), end);
        if (at == std::end(endnames))
            throw std::invalid_argument("an unknown end '" + shown(end) + "'");
        // "cut short" is found at position 2 and becomes the GameEnd of value 2.
        e.figures.end = static_cast<GameEnd>(at - std::begin(endnames));
        return e;
    } catch (const nlohmann::json::exception&) {
        throw std::invalid_argument("an index entry of another shape");
    }
}

// All or nothing: a missing file, another heading or one bad line gives an empty index, which
// costs only playing the replays again.
BestIndex read_index(const std::string& path)
{
    BestIndex index;
    const std::optional<Bytes> bytes = read_datafile(path.c_str(), largestindex);
    if (!bytes)
        return index;
    const std::string text(bytes->begin(), bytes->end());
    std::size_t at = text.find('\n');
    if (at == std::string::npos || text.compare(0, at, indexheading) != 0)
        return index;
    try {
        // `at` stands on the newline before an entry, and the increment steps to its first
        // character; a text that ends with the heading's newline gives no entries.
        while (++at < text.size()) {
            std::size_t end = text.find('\n', at);
            if (end == std::string::npos)
                return {};  // cut off: not written by write_index
            ReplayEntry e = entry_from_line(text.substr(at, end - at));
            const std::string name = e.file.name;
            index[name] = std::move(e);
            at = end;
        }
    } catch (const std::invalid_argument&) {
        return {};
    }
    return index;
}

bool write_index(const std::string& path, const BestIndex& index, std::string& warning)
{
    warning.clear();
    std::string text = indexheading + "\n";
    for (const auto& [name, e] : index)
        text += entry_line(e) + "\n";
    const std::string dir = path.substr(0, path.rfind('/'));
    // Both calls give 0 or an error number for strerror; a failed folder skips the write.
    int error = make_dirs(dir);
    if (!error)
        error = write_whole(path, text);
    if (!error)
        return true;
    warning = "brakmoor: cannot keep the index of the best games in " + shown_whole(path) + ": " +
              std::strerror(error) + "; every replay is read again next time";
    return false;
}

// Judges by name, size, time and kind without opening the file. The pointer leads into `index` and
// lasts only as long as that entry.
const ReplayEntry* indexed(const BestIndex& index, const ReplayFile& file)
{
    const auto it = index.find(file.name);
    if (it == index.end() || it->second.file.bytes != file.bytes || it->second.file.modified != file.modified ||
        it->second.file.regular != file.regular)
        return nullptr;
    return &it->second;
}

// Score decides first, then largest size, final size, the earlier game and the name: 12 kills with
// a largest of 30 beats 12 with 28, whatever the final sizes. Names differ within a folder, so two
// files never tie.
bool better(const ReplayEntry& a, const ReplayEntry& b)
{
    const GameFigures &x = a.figures, &y = b.figures;
    if (x.score != y.score)
        return x.score > y.score;
    if (x.largest != y.largest)
        return x.largest > y.largest;
    if (x.size != y.size)
        return x.size > y.size;
    if (a.played() != b.played())
        return a.played() < b.played();
    return a.file.name < b.file.name;
}

std::vector<ReplayEntry> best_of(const BestIndex& entries)
{
    std::vector<ReplayEntry> best;
    for (const auto& [name, e] : entries)
        if (e.refusal.empty())
            best.push_back(e);
    // Keeps the sort's middle iterator inside the vector when there are fewer games than
    // bestshown.
    const std::size_t n = std::min(best.size(), bestshown);
    std::partial_sort(best.begin(), best.begin() + n, best.end(), better);
    best.resize(n);
    return best;
}

// A folder that cannot be opened leaves the listing empty and the index file untouched, so its
// figures are still there once the folder can be read again.
BestListing list_best(const std::string& dir, const std::string& indexpath, std::string& warning)
{
    warning.clear();
    BestListing listing;
    std::vector<ReplayFile> files;
    listing.error = list_replays(dir, files);
    listing.files = files.size();
    const BestIndex index = indexpath.empty() ? BestIndex() : read_index(indexpath);
    for (const ReplayFile& f : files) {
        if (const ReplayEntry* e = indexed(index, f)) {
            listing.entries[f.name] = *e;
        } else {
            listing.entries[f.name] = read_entry(dir, f);
            // With none read, every file was in the index, so a difference in size can only mean
            // files went: 5 entries against 4 files rewrites it.
            ++listing.read;
        }
    }
    // Also when files went: the index holds the folder as it is.
    if (!indexpath.empty() && !listing.error && (listing.read || index.size() != listing.entries.size()))
        write_index(indexpath, listing.entries, warning);
    listing.best = best_of(listing.entries);
    return listing;
}

const char* endname(GameEnd end) { return endnames[static_cast<int>(end)]; }

std::string playedname(std::time_t when)
{
    std::tm local {};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

std::string best_report(const BestListing& listing, const std::string& dir)
{
    if (listing.best.empty())
        return "No recorded games in " + shown_whole(dir) +
               ".\nTo keep every game you play, start the game with --record, or put\n"
               "record = yes in its settings file; then brakmoor --best lists the best.\n";
    std::string out = "rank  score  size   max  ended      played            file\n";
    // Holds the fixed columns only; the file name, of any length, is appended outside it.
    char row[96];
    for (std::size_t i = 0; i < listing.best.size(); ++i) {
        const ReplayEntry& e = listing.best[i];
        std::snprintf(row, sizeof row, "%4zu  %5u  %4u  %4u  %-9s  %s  ", i + 1, e.figures.score, e.figures.size,
                      e.figures.largest, endname(e.figures.end), playedname(e.played()).c_str());
        out += row + shown_whole(e.file.name) + "\n";
    }
    return out;
}

int print_best()
{
    const std::string dir = replaydir();
    if (dir.empty()) {
        std::fprintf(stderr, "brakmoor: no replay folder: neither XDG_DATA_HOME nor HOME is an absolute path\n");
        return 1;
    }
    std::string warning;
    const BestListing listing = list_best(dir, bestindexpath(), warning);
    // A folder that does not exist yet is no failure: the report then explains how to record
    // games, and the status is 0.
    if (listing.error && listing.error != ENOENT) {
        std::fprintf(stderr, "brakmoor: cannot read the replay folder %s: %s\n", shown_whole(dir).c_str(),
                     std::strerror(listing.error));
        return 1;
    }
    // Refused files are named on standard error, apart from the report, and leave the status
    // alone.
    for (const auto& [name, e] : listing.entries)
        if (!e.refusal.empty())
            std::fprintf(stderr, "brakmoor: passed over, not a replay: %s\n", e.refusal.c_str());
    if (!warning.empty())
        std::fprintf(stderr, "%s\n", warning.c_str());
    const std::string report = best_report(listing, dir);
    std::fputs(report.c_str(), stdout);
    // Output is buffered, so a full disk may show only at the flush; ferror also catches a write
    // that failed earlier.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
