#include "Simulator/Machine/Trace.h"

#include "Simulator/Machine/Fatal.h"

#include <algorithm>

namespace Sim {

namespace {

// Finished presents at the front are dropped in batches of at least this many, when the records
// are not kept.
constexpr size_t RetireBatch = 64;

template <class Record>
void Append(std::vector<Record>& list, const Record& record, size_t limit, const char* what)
{
    if (list.size() >= limit)
        Fatal(ExitCode::OutsideSubset, "the trace holds " + std::to_string(limit) + " " + what +
                                           ", as many as it can; the run is too long to record");
    list.push_back(record);
}

// Nothing more can happen to it: a discarded present's GPU work may still finish after the
// restart that dropped it.
bool Finished(const PresentRecord& present)
{
    return present.ShownAt || (present.Discarded && present.GpuDone);
}

} // namespace

void Trace::StreamTo(TraceSink& sink)
{
    if (Totals.Presents != 0 || Totals.Refreshes != 0)
        SimulatorFault("the trace was given a sink after its first record");
    Sink = &sink;
}

void Trace::EndStream()
{
    for (; Sink && FirstUnsettled < EndOfPresents(); ++FirstUnsettled)
        Sink->Present(Record(FirstUnsettled));
    Sink = nullptr;
}

void Trace::NameProbe(std::vector<std::string> columns)
{
    if (Totals.Presents != 0 || Totals.Refreshes != 0)
        SimulatorFault("the trace's probe was named after its first record");
    if (columns.size() > ProbeReading::MaxValues)
        SimulatorFault("a probe of " + std::to_string(columns.size()) + " numbers; the trace carries " +
                       std::to_string(ProbeReading::MaxValues));
    ProbeNames = std::move(columns);
}

uint32_t Trace::AddPresent(const PresentRecord& present)
{
    Append(PresentList, present, Limit, "presents");
    Totals.Presents += 1;
    Totals.Restarted += present.Restart ? 1 : 0;
    return EndOfPresents() - 1;
}

PresentRecord& Trace::Record(uint32_t number)
{
    if (number < FirstPresent || number >= EndOfPresents())
        SimulatorFault("the trace has no present number " + std::to_string(number));
    return PresentList[number - FirstPresent];
}

void Trace::GpuDone(uint32_t number, Ticks at, Ticks busy)
{
    PresentRecord& present = Record(number);
    present.GpuDone = at;
    present.GpuBusy = busy;
    SettleFinished();
}

void Trace::Shown(uint32_t number, uint64_t refresh, Ticks at)
{
    PresentRecord& present = Record(number);
    present.ShownAt = refresh;
    present.ShownTime = at;
    Totals.LastShown = present;
    Totals.PresentToPhoton.Add(at - present.CallTime);
    SettleFinished();
}

void Trace::Discarded(uint32_t number)
{
    Record(number).Discarded = true;
    Totals.Discarded += 1;
    SettleFinished();
}

// Hands the sink the finished presents that follow the settled ones, and drops settled presents
// from memory when the records are not kept.
void Trace::SettleFinished()
{
    for (; FirstUnsettled < EndOfPresents() && Finished(Record(FirstUnsettled)); ++FirstUnsettled)
        if (Sink)
            Sink->Present(Record(FirstUnsettled));
    size_t settled = FirstUnsettled - FirstPresent;
    if (KeepRecords || settled < RetireBatch)
        return;
    PresentList.erase(PresentList.begin(), PresentList.begin() + static_cast<std::ptrdiff_t>(settled));
    FirstPresent = FirstUnsettled;
}

void Trace::AddRefresh(const RefreshRecord& refresh)
{
    Totals.Refreshes += 1;
    Totals.NewFrames += refresh.New ? 1 : 0;
    Totals.LongestWithoutNewFrame = std::max(Totals.LongestWithoutNewFrame, refresh.Time - LastNewFrame);
    if (refresh.New)
        LastNewFrame = std::max(LastNewFrame, refresh.Time);
    if (Sink)
        Sink->Refresh(refresh);
    if (KeepRecords)
        Append(RefreshList, refresh, Limit, "refreshes");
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
