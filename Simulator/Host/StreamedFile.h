// A file written as the run goes, through a buffer written out once it holds a batch's worth, so
// that a run of any length holds only the last batch in memory. A failure to write during the run
// stops the run at once as a failure of the host (exit code 71), naming the file and why: a file
// with a hole in it is no record of the run. Once the run is ending (Ending, or Close) a failure is
// said on standard error and the ending goes on; the file then takes nothing more.
#pragma once

#include <string>

namespace Host {

class StreamedFile {
public:
    // Makes (or empties) the file at `path`; `what` names it in a failure's message ("the trace file").
    StreamedFile(std::string path, std::string what);
    ~StreamedFile();
    StreamedFile(const StreamedFile&) = delete;
    StreamedFile& operator=(const StreamedFile&) = delete;

    std::string& Buffer() { return Pending; }
    // Text was added to the buffer: writes it out once it holds a batch's worth.
    void Appended();
    // Writes the rest and closes the file; false when it could not be written, now or before.
    // Without it (a session that never finished) the file keeps what reached it.
    bool Close();
    // The run is ending: its last text comes, then Close.
    void Ending() { Closing = true; }

private:
    void Drain();
    void Failed(int error);

    const std::string Path;
    const std::string What;
    int Descriptor = -1;
    bool Broken = false;
    bool Closing = false;
    std::string Pending;
};

} // namespace Host
