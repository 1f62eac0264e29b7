// The programs as cmake/Programs.cmake lists them, the one list of them (the build gives it to the
// tests that link TestPrograms): the ten, the lab's, and the machine settings that every run of a
// program needs.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace TestSupport {

namespace ProgramList {

inline std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> items;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, separator);)
        if (!item.empty())
            items.push_back(item);
    return items;
}

} // namespace ProgramList

inline std::vector<std::string> TheTenPrograms()
{
    return ProgramList::Split(PLAINPANE_PROGRAM_LIST, ',');
}

inline std::vector<std::string> LabPrograms()
{
    return ProgramList::Split(PLAINPANE_LAB_PROGRAM_LIST, ',');
}

// The machine settings, without their PLAINPANE_SIM_ prefix, that every run of `program` needs:
// PeerVsync's broken rules reported and the run going on.
inline std::map<std::string, std::string> ProgramSettings(const std::string& program)
{
    std::map<std::string, std::string> settings;
    for (const std::string& entry : ProgramList::Split(PLAINPANE_PROGRAM_SETTINGS, ',')) {
        size_t colon = entry.find(':'), equals = entry.find('=');
        if (entry.substr(0, colon) == program)
            settings[entry.substr(colon + 1, equals - colon - 1)] = entry.substr(equals + 1);
    }
    return settings;
}

} // namespace TestSupport
