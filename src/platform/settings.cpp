// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing the settings file.  The library reads it, in a config
// state of its own so its own configuration is untouched; the writing is ours,
// so that every write error is seen before the rename.
#include "platform/settings.h"

#include "frame/datafile.h"
#include "platform/savefile.h"

#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const section = "brakmoor";
// Far above any file of these few lines, comments and all: a bigger one is
// no settings file, and the library would hold it all in memory.
constexpr std::size_t settingslimit = 64 * 1024;

std::string ignored(const std::string& path, const std::string& why)
{
    return "brakmoor: ignored the settings file " + path + ": " + why + "; using the defaults";
}

std::string cannotsave(const std::string& dir, const std::string& why)
{
    return "brakmoor: cannot save the settings in " + dir + ": " + why;
}

// Text from the file as it may be printed: control bytes become '?'.
std::string printable(std::string text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) < ' ' || c == '\x7f')
            c = '?';
    return text;
}

// The value written for a yes-or-no choice, if it is made.
std::optional<std::string> yesno(const std::optional<bool>& choice)
{
    if (!choice)
        return std::nullopt;
    return *choice ? "yes" : "no";
}

// The value written for a number choice, if it is made.
std::optional<std::string> decimal(const std::optional<int>& choice)
{
    if (!choice)
        return std::nullopt;
    return std::to_string(*choice);
}

bool setyesno(std::optional<bool>& choice, const std::string& value)
{
    if (value != "yes" && value != "no")
        return false;
    choice = value == "yes";
    return true;
}

// The file's entries, in the order they are written.
struct Entry {
    const char* name;
    std::string wants;  // what a value must be, for the warning on another
    std::optional<std::string> (*value)(const Choices&);  // the text written, if chosen
    bool (*set)(Choices&, const std::string& value);       // false when `value` is not one of its values
};

const Entry entries[] = {
    {"display", "fullscreen, desktop or window",
     [](const Choices& c) -> std::optional<std::string> {
         if (!c.display)
             return std::nullopt;
         return displayname(*c.display);
     },
     [](Choices& c, const std::string& value) { return (c.display = displaynamed(value)).has_value(); }},
    {"scale", "a whole number from 1 to " + std::to_string(maxscale),
     [](const Choices& c) { return decimal(c.scale); },
     [](Choices& c, const std::string& value) { return (c.scale = scalefrom(value)).has_value(); }},
    {"low_power", "yes or no", [](const Choices& c) { return yesno(c.lowpower); },
     [](Choices& c, const std::string& value) { return setyesno(c.lowpower, value); }},
    {"record", "yes or no", [](const Choices& c) { return yesno(c.record); },
     [](Choices& c, const std::string& value) { return setyesno(c.record, value); }},
    {"volume", "a whole number from 0 to " + std::to_string(maxvolume),
     [](const Choices& c) { return decimal(c.volume); },
     [](Choices& c, const std::string& value) { return (c.volume = volumefrom(value)).has_value(); }},
    {"mute", "yes or no", [](const Choices& c) { return yesno(c.mute); },
     [](Choices& c, const std::string& value) { return setyesno(c.mute, value); }},
};

// Every section and entry of the library's current config, checked and read;
// the first fault, or empty.
std::string readentries(Choices& c)
{
    const char** names = nullptr;
    const int sections = list_config_sections(&names);
    for (int i = 0; i < sections; ++i)  // named as in the file, in brackets
        if (names[i][0] && names[i] != "[" + std::string(section) + "]") {
            const std::string fault = "unknown section " + printable(names[i]);
            free_config_entries(&names);
            return fault;
        }
    free_config_entries(&names);
    // Entries before any section header belong to the nameless section.
    for (const char* s : {static_cast<const char*>(nullptr), section}) {
        const int n = list_config_entries(s, &names);
        std::string fault;
        for (int i = 0; i < n && fault.empty(); ++i) {
            const std::string name = printable(names[i]);
            const std::string value = printable(get_config_string(s, names[i], ""));
            const Entry* entry = nullptr;
            for (const Entry& e : entries)
                if (name == e.name)
                    entry = &e;
            if (!s)
                fault = "entry '" + name + "' outside the [" + section + "] section";
            else if (!entry)
                fault = "unknown entry '" + name + "'";
            else if (!entry->set(c, value))
                fault = name + " = '" + value + "' is not " + entry->wants;
        }
        free_config_entries(&names);
        if (!fault.empty())
            return fault;
    }
    return {};
}

// What the library's reader passes over in silence: a line with no name
// before its '=' is a fault; an entry named twice in a section goes in
// `repeated` (the library keeps the first).
std::string checklines(const std::string& text, std::string& repeated)
{
    std::set<std::string> seen;
    std::string in;  // the section the lines are in
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end;
        std::string line = text.substr(at, end - at);
        at = end + 1;
        line.erase(0, line.find_first_not_of(" \t"));
        line.erase(line.find_last_not_of(" \t\r") + 1);
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            in = line;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string name = line.substr(0, equals);
        name.erase(name.find_last_not_of(" \t") + 1);
        if (name.empty())
            return "a line with no name before its '='";
        if (!seen.insert(in + "\n" + name).second && repeated.empty())
            repeated = printable(name);
    }
    return {};
}

}  // namespace

std::string settingsdir() { return xdg_path("XDG_CONFIG_HOME", ".config", "brakmoor"); }

std::string settingsfile(const std::string& dir)
{
    return dir + "/settings.cfg";
}

Choices read_settings(const std::string& path, std::string& warning)
{
    warning.clear();
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? Choices{} : (warning = ignored(path, std::strerror(errno)), Choices{});
    if (!S_ISREG(st.st_mode)) {
        warning = ignored(path, S_ISDIR(st.st_mode) ? "it is a directory" : "it is not a regular file");
        return {};
    }
    const std::string toobig = "it holds more than " + std::to_string(settingslimit / 1024) + " KiB";
    if (static_cast<std::uintmax_t>(st.st_size) > settingslimit) {
        warning = ignored(path, toobig);
        return {};
    }
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        warning = ignored(path, std::strerror(errno));
        return {};
    }
    close(fd);
    // Read once and bounded, and the library given those bytes: the path
    // may have changed since it was looked at.
    const std::optional<Bytes> bytes = read_datafile(path.c_str(), settingslimit);
    if (!bytes) {
        warning = ignored(path, "it changed while it was read, or " + toobig);
        return {};
    }
    std::string text(bytes->begin(), bytes->end());
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);  // the byte-order mark some editors write: harmless
    std::string repeated;
    std::string fault = checklines(text, repeated);
    Choices c;
    if (fault.empty()) {
        push_config_state();
        set_config_data(text.data(), static_cast<int>(text.size()));
        fault = readentries(c);
        pop_config_state();
    }
    if (!fault.empty()) {
        warning = ignored(path, fault);
        return {};
    }
    if (!repeated.empty())
        warning = "brakmoor: the settings file " + path + " names " + repeated + " more than once; the first one counts";
    return c;
}

bool write_settings(const std::string& dir, const Choices& chosen, std::string& warning)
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
    std::string text = std::string("[") + section + "]\n";
    for (const Entry& e : entries)
        if (const auto value = e.value(chosen))
            text += std::string(e.name) + " = " + *value + "\n";

    if (const int error = write_whole(settingsfile(dir), text)) {
        warning = cannotsave(dir, std::strerror(error));
        return false;
    }
    return true;
}
