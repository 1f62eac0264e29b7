// The timeline's file (PLAINPANE_SIM_TIMELINE), written as the run goes.
#pragma once

#include "Simulator/Host/StreamedFile.h"
#include "Simulator/Machine/Timeline.h"

#include <string>
#include <utility>

namespace Host {

class TimelineFile final : public Sim::TimelineSink {
public:
    explicit TimelineFile(std::string path) : File(std::move(path), "the timeline") {}

    void Write(const std::string& text) override
    {
        File.Buffer() += text;
        File.Appended();
    }
    // False when the file could not be written, now or earlier in the run.
    bool Close() { return File.Close(); }

private:
    StreamedFile File;
};

} // namespace Host
