// SPDX-License-Identifier: GPL-3.0-or-later
// The guards every JSON text of the game's passes through before the JSON
// library holds it, and the library's messages made safe to show.
#include "platform/json.h"

#include "platform/text.h"

#include <set>
#include <vector>

// A JSON value as a message shows it.
std::string shown_json(const nlohmann::json& value)
{
    return shown(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// The JSON library's message, with the input it quotes (a token it could not
// read, a number it could not hold) shown as shown() shows it.
std::string library_message(const nlohmann::json::exception& e)
{
    const std::string what = e.what();
    for (const std::string_view lead : {"last read: '", "parsing '"}) {
        const std::size_t from = what.find(lead);
        if (from == std::string::npos)
            continue;
        const std::size_t start = from + lead.size();
        std::size_t end = what.rfind("'; expected ");
        if (end == std::string::npos || end < start)
            end = what.rfind('\'');
        if (end < start)
            break;
        return what.substr(0, start) + shown(std::string_view(what).substr(start, end - start)) +
               what.substr(end);
    }
    return shown_whole(what);
}

// What a TextFault says of a text, after its subject.
std::string text_fault(const TextFault& e)
{
    return (e.nul ? "is not JSON: " : "holds ") + std::string(e.what());
}

// What a fault the JSON library found says of a text, after its subject.
std::string library_fault(const nlohmann::json::exception& e)
{
    if (dynamic_cast<const nlohmann::json::parse_error*>(&e))
        return "is not JSON: " + library_message(e);
    if (dynamic_cast<const nlohmann::json::out_of_range*>(&e))
        return "holds a number out of range: " + library_message(e);
    return "cannot be read as JSON: " + library_message(e);
}

std::string nesting_fault()
{
    return "is nested deeper than " + std::to_string(maxnesting) + " levels of lists and objects";
}

nlohmann::json parse_json(std::string_view text)
{
    using Event = nlohmann::json::parse_event_t;
    std::vector<std::set<std::string>> keys;  // of each object being read
    const auto checked = [&](int depth, Event event, nlohmann::json& parsed) {
        if (depth >= maxnesting)
            throw std::invalid_argument(nesting_fault());
        if (event == Event::object_start)
            keys.emplace_back();
        else if (event == Event::object_end)
            keys.pop_back();
        else if (event == Event::key && !keys.back().insert(parsed.get<std::string>()).second)
            throw std::invalid_argument("repeats the field " + shown_json(parsed) + " in one object");
        return true;
    };
    Watch watch;
    try {
        return nlohmann::json::parse(WatchedText(text.data(), watch), WatchedText(text.data() + text.size(), watch),
                                     checked);
    } catch (const TextFault& e) {
        throw std::invalid_argument(text_fault(e));
    } catch (const nlohmann::json::exception& e) {
        throw std::invalid_argument(library_fault(e));
    }
}

