#include "Simulator/Host/TraceFiles.h"

#include "Simulator/Machine/Fatal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace Sim {

namespace {

// A buffer is written out when it holds this much: one system call per few hundred rows.
constexpr size_t BatchBytes = 64 * 1024;

} // namespace

TraceFiles::TraceFiles(const std::string& prefix, std::string application, std::vector<std::string> probeColumns)
    : PresentsFile(prefix + ".presents.csv"),
      RefreshesFile(prefix + ".refreshes.csv"),
      PresentsRows(std::move(application)),
      RefreshesRows(std::move(probeColumns))
{
    PresentsFile.Buffer() += PresentsCsvHeader;
    RefreshesFile.Buffer() += RefreshesRows.Header();
}

TraceFiles::~TraceFiles() = default;

void TraceFiles::Present(const PresentRecord& present)
{
    PresentsRows.Append(present, PresentsFile.Buffer());
    PresentsFile.Appended();
}

void TraceFiles::Refresh(const RefreshRecord& refresh)
{
    RefreshesRows.Append(refresh, RefreshesFile.Buffer());
    RefreshesFile.Appended();
}

void TraceFiles::Ending()
{
    PresentsFile.Ending();
    RefreshesFile.Ending();
}

bool TraceFiles::Close()
{
    bool presents = PresentsFile.Close();
    bool refreshes = RefreshesFile.Close();
    return presents && refreshes;
}

TraceFiles::File::File(std::string path) : Path(std::move(path))
{
    Pending.reserve(2 * BatchBytes);
    Descriptor = open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (Descriptor < 0)
        Failed(errno);
}

TraceFiles::File::~File()
{
    if (Descriptor >= 0)
        close(Descriptor);
}

void TraceFiles::File::Appended()
{
    if (Pending.size() >= BatchBytes)
        Drain();
}

void TraceFiles::File::Drain()
{
    size_t done = 0;
    while (!Broken && done < Pending.size()) {
        ssize_t wrote = write(Descriptor, Pending.data() + done, Pending.size() - done);
        if (wrote > 0)
            done += static_cast<size_t>(wrote);
        else if (wrote == 0 || errno != EINTR)
            Failed(wrote == 0 ? EIO : errno);
    }
    Pending.clear();
}

bool TraceFiles::File::Close()
{
    Ending();
    Drain();
    int descriptor = std::exchange(Descriptor, -1);
    if (descriptor >= 0 && close(descriptor) != 0)
        Failed(errno);
    return !Broken;
}

// The file takes nothing more; what it holds stays as far as it got. During the run the run stops
// here: a trace with a hole in it is no trace of the run.
void TraceFiles::File::Failed(int error)
{
    if (Broken)
        return;
    Broken = true;
    if (Descriptor >= 0)
        close(Descriptor);
    Descriptor = -1;
    std::string what = "could not write the trace file " + Path + ": " + std::strerror(error);
    if (!Closing)
        HostFailure(what);
    Warn("host failure: " + what);
}

} // namespace Sim
