#include "Simulator/Host/StreamedFile.h"

#include "Simulator/Machine/Fatal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace Host {

namespace {

// A buffer is written out when it holds this much: one system call per few hundred rows.
constexpr size_t BatchBytes = 64 * 1024;

} // namespace

StreamedFile::StreamedFile(std::string path, std::string what) : Path(std::move(path)), What(std::move(what))
{
    Pending.reserve(2 * BatchBytes);
    Descriptor = open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (Descriptor < 0)
        Failed(errno);
}

StreamedFile::~StreamedFile()
{
    if (Descriptor >= 0)
        close(Descriptor);
}

void StreamedFile::Appended()
{
    if (Pending.size() >= BatchBytes)
        Drain();
}

void StreamedFile::Drain()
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

bool StreamedFile::Close()
{
    Ending();
    Drain();
    int descriptor = std::exchange(Descriptor, -1);
    if (descriptor >= 0 && close(descriptor) != 0)
        Failed(errno);
    return !Broken;
}

// The file takes nothing more; what it holds stays as far as it got.
void StreamedFile::Failed(int error)
{
    if (Broken)
        return;
    Broken = true;
    if (Descriptor >= 0)
        close(Descriptor);
    Descriptor = -1;
    std::string what = "could not write " + What + " " + Path + ": " + std::strerror(error);
    if (!Closing)
        Sim::HostFailure(what);
    Sim::Warn("host failure: " + what);
}

} // namespace Host
