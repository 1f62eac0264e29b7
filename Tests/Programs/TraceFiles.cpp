#include "Tests/Programs/TraceFiles.h"

#include "Tests/Programs/RunProgram.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file.good()) << "cannot read " << path;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, ','))
        fields.push_back(field);
    if (!line.empty() && line.back() == ',')
        fields.emplace_back();
    return fields;
}

// Every line after the header, split into fields.
std::vector<std::vector<std::string>> Rows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::stringstream stream(text);
    std::string line;
    std::getline(stream, line);
    while (std::getline(stream, line))
        if (!line.empty())
            rows.push_back(Fields(line));
    return rows;
}

std::optional<float> Item(const std::string& field)
{
    if (field.empty())
        return std::nullopt;
    return std::stof(field);
}

} // namespace

TraceFiles ReadTrace(const std::string& prefix)
{
    TraceFiles trace;
    trace.PresentsText = ReadFile(prefix + ".presents.csv");
    trace.RefreshesText = ReadFile(prefix + ".refreshes.csv");
    for (const auto& row : Rows(trace.PresentsText)) {
        if (row.size() != 15) {
            ADD_FAILURE() << "a present row with " << row.size() << " fields";
            continue;
        }
        std::optional<double> untilDisplayed;
        if (row[8] == "0")
            untilDisplayed = std::stod(row[14]);
        trace.Presents.push_back(
            PresentRow{static_cast<unsigned>(std::stoul(row[5])), row[8] == "1", std::stod(row[9]), untilDisplayed});
    }
    for (const auto& row : Rows(trace.RefreshesText)) {
        if (row.size() != 6) {
            ADD_FAILURE() << "a refresh row with " << row.size() << " fields";
            continue;
        }
        trace.Refreshes.push_back(RefreshRow{std::stol(row[0]), std::stod(row[1]), std::stol(row[2]), row[3] == "1",
                                             Item(row[4]), Item(row[5])});
    }
    return trace;
}

TraceFiles RunTraced(const std::string& folder, const std::string& program, const std::string& script,
                     const std::string& duration, std::map<std::string, std::string> settings)
{
    TestSupport::TemporaryFolder traces(program);
    std::string prefix = traces / "trace";
    settings["SCRIPT"] = script;
    settings["DURATION"] = duration;
    settings["TRACE"] = prefix;
    settings["QUIET"] = std::string("1"); // not the literal alone, which GCC 12 misreads as an overlap
    ProgramResult result = RunProgram(folder + "/" + program, settings);
    EXPECT_EQ(result.Status, 0) << program << ": " << result.Errors;
    return ReadTrace(prefix);
}
