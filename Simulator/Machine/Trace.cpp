#include "Simulator/Machine/Trace.h"

#include "Simulator/Machine/Fatal.h"

#include <algorithm>

namespace Sim {

namespace {

// Finished presents at the front are dropped in batches of at least this many, when the records
// are not kept.
constexpr size_t RetireBatch = 64;

template <class Record>
void Append(std::vector<Record>& list, const Record& record, const char* what)
{
    if (list.size() >= Trace::Capacity)
        Fatal(ExitCode::OutsideSubset, "the trace holds " + std::to_string(Trace::Capacity) + " " + what +
                                       ", as many as it can; the run is too long to record");
    list.push_back(record);
}

bool Finished(const PresentRecord& present)
{
    return present.ShownAt || present.Discarded;
}

} // namespace

uint32_t Trace::AddPresent(const PresentRecord& present)
{
    Append(PresentList, present, "presents");
    Totals.Presents += 1;
    Totals.Restarted += present.Restart ? 1 : 0;
    return FirstPresent + static_cast<uint32_t>(PresentList.size()) - 1;
}

PresentRecord& Trace::Record(uint32_t number)
{
    if (number < FirstPresent || number - FirstPresent >= PresentList.size())
        SimulatorFault("the trace has no present number " + std::to_string(number));
    return PresentList[number - FirstPresent];
}

void Trace::GpuDone(uint32_t number, Ticks at)
{
    Record(number).GpuDone = at;
}

void Trace::Shown(uint32_t number, uint64_t refresh, Ticks at)
{
    PresentRecord& present = Record(number);
    present.ShownAt = refresh;
    present.ShownTime = at;
    Totals.LastPresentToPhoton = at - present.CallTime;
    Totals.PresentToPhoton.Add(Totals.LastPresentToPhoton);
    RetireFinished();
}

void Trace::Discarded(uint32_t number)
{
    Record(number).Discarded = true;
    Totals.Discarded += 1;
    RetireFinished();
}

void Trace::RetireFinished()
{
    if (KeepRecords)
        return;
    size_t finished = 0;
    while (finished < PresentList.size() && Finished(PresentList[finished]))
        ++finished;
    if (finished < RetireBatch)
        return;
    PresentList.erase(PresentList.begin(), PresentList.begin() + static_cast<std::ptrdiff_t>(finished));
    FirstPresent += static_cast<uint32_t>(finished);
}

void Trace::AddRefresh(const RefreshRecord& refresh)
{
    Totals.Refreshes += 1;
    Totals.NewFrames += refresh.New ? 1 : 0;
    Totals.LongestWithoutNewFrame = std::max(Totals.LongestWithoutNewFrame, refresh.Time - LastNewFrame);
    if (refresh.New)
        LastNewFrame = std::max(LastNewFrame, refresh.Time);
    if (KeepRecords)
        Append(RefreshList, refresh, "refreshes");
}

const std::vector<PresentRecord>& Trace::Presents() const
{
    if (!KeepRecords)
        SimulatorFault("the trace's presents were asked for, but this run keeps no records");
    return PresentList;
}

const std::vector<RefreshRecord>& Trace::Refreshes() const
{
    if (!KeepRecords)
        SimulatorFault("the trace's refreshes were asked for, but this run keeps no records");
    return RefreshList;
}

} // namespace Sim
