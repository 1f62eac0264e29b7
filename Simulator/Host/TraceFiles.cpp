#include "Simulator/Host/TraceFiles.h"

#include <utility>

namespace Host {

TraceFiles::TraceFiles(const std::string& prefix, std::string application, std::vector<std::string> probeColumns)
    : PresentsFile(prefix + ".presents.csv", "the trace file"),
      RefreshesFile(prefix + ".refreshes.csv", "the trace file"),
      PresentsRows(std::move(application)),
      RefreshesRows(std::move(probeColumns))
{
    PresentsFile.Buffer() += Sim::PresentsCsvHeader;
    RefreshesFile.Buffer() += RefreshesRows.Header();
}

TraceFiles::~TraceFiles() = default;

void TraceFiles::Present(const Sim::PresentRecord& present)
{
    PresentsRows.Append(present, PresentsFile.Buffer());
    PresentsFile.Appended();
}

void TraceFiles::Refresh(const Sim::RefreshRecord& refresh)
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

} // namespace Host
