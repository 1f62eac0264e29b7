// The trace's two files, written as the run goes: each row once its record is final, through a
// buffer per file, so that a traced run of any length holds in memory only what is still on its
// way. The rows are the same bytes, in the same order, as the trace's records give whole.
#pragma once

#include "Simulator/Host/StreamedFile.h"
#include "Simulator/Machine/Trace.h"

#include <string>
#include <vector>

namespace Host {

class TraceFiles final : public Sim::TraceSink {
public:
    // Makes (or empties) PREFIX.presents.csv and PREFIX.refreshes.csv and writes their headers; the
    // refreshes file has the columns of the trace's probe.
    TraceFiles(const std::string& prefix, std::string application, std::vector<std::string> probeColumns);
    ~TraceFiles() override;
    TraceFiles(const TraceFiles&) = delete;
    TraceFiles& operator=(const TraceFiles&) = delete;

    void Present(const Sim::PresentRecord& present) override;
    void Refresh(const Sim::RefreshRecord& refresh) override;

    // A file that cannot be written during the run (its rows, or the file itself at the start) stops
    // the run at once as a failure of the host (exit code 71), naming the file and why; the trace
    // then ends as a stopped run's does, as far as it can be written.

    // The run is ending (its last rows come, then Close): a failure from now on is said and the
    // ending goes on, so that a stopped run still prints its summary.
    void Ending();

    // Writes what the buffers still hold and closes the files. False when a file could not be
    // written, now or earlier (a stop that ends the trace closes it too): each failure is said on
    // standard error, once, and that file takes nothing more. Without it (a session that never
    // finished) the files keep what reached them.
    bool Close();

private:
    StreamedFile PresentsFile;
    StreamedFile RefreshesFile;
    Sim::PresentRows PresentsRows;
    Sim::RefreshRows RefreshesRows;
};

} // namespace Host
