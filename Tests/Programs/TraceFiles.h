// The machine's trace of a program's run, read back from its two files.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

struct RefreshRow {
    long Refresh = 0;
    double Time = 0.0; // seconds since the machine started
    long Present = 0;
    bool New = false;
    std::optional<float> ItemX;
    std::optional<float> ItemY;
};

struct PresentRow {
    unsigned PresentFlags = 0;
    bool Dropped = false; // a restart discarded it
    double Time = 0.0;
    std::optional<double> MsUntilDisplayed; // of a shown present; none for one dropped or still on its way
};

struct TraceFiles {
    std::string PresentsText;
    std::string RefreshesText;
    std::vector<PresentRow> Presents;
    std::vector<RefreshRow> Refreshes;
};

// Reads PREFIX.presents.csv and PREFIX.refreshes.csv; a file that cannot be read fails the test.
TraceFiles ReadTrace(const std::string& prefix);

// Runs the program named `program` in `folder` for `duration` with `script` and further settings,
// tracing into a temporary folder, and reads the trace back; fails the test unless it ended with 0.
TraceFiles RunTraced(const std::string& folder, const std::string& program, const std::string& script,
                     const std::string& duration, std::map<std::string, std::string> settings = {});
