// A file written as the run goes, through a buffer written out once it holds a batch's worth, so
// that a run of any length holds only the last batch in memory. A failure to write is said on
// standard error when it happens, and the file then takes nothing more.
#pragma once

#include <string>

namespace Sim {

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

private:
    void Drain();
    void Failed(int error);

    const std::string Path;
    const std::string What;
    int Descriptor = -1;
    bool Broken = false;
    std::string Pending;
};

} // namespace Sim
