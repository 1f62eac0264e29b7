// The trace as text. Every number is printed from integer ticks, so a virtual-time run writes the
// same bytes every time.
#include "Simulator/Machine/Trace.h"

#include <cinttypes>
#include <cstdio>

namespace Sim {

namespace {

// A tick count in seconds (6 decimals) or milliseconds (3 decimals): microsecond precision.
std::string Fixed(Ticks ticks, int64_t microsecondsPerUnit, int decimals)
{
    Ticks half = ticks < 0 ? -TicksPerMicrosecond / 2 : TicksPerMicrosecond / 2;
    int64_t micros = (ticks + half) / TicksPerMicrosecond;
    uint64_t magnitude = micros < 0 ? uint64_t(-micros) : uint64_t(micros);
    uint64_t unit = uint64_t(microsecondsPerUnit);
    char text[48];
    std::snprintf(text, sizeof text, "%s%" PRIu64 ".%0*" PRIu64, micros < 0 ? "-" : "", magnitude / unit, decimals,
                  magnitude % unit);
    return text;
}

std::string Seconds(Ticks ticks)
{
    return Fixed(ticks, 1'000'000, 6);
}

std::string Milliseconds(Ticks ticks)
{
    return Fixed(ticks, 1'000, 3);
}

std::string Float(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

std::string Hex(uint64_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%016" PRIX64, value);
    return text;
}

} // namespace

const char* const PresentsCsvHeader =
    "Application,ProcessID,SwapChainAddress,Runtime,SyncInterval,PresentFlags,AllowsTearing,PresentMode,Dropped,"
    "TimeInSeconds,MsBetweenPresents,MsBetweenDisplayChange,MsInPresentAPI,MsUntilRenderComplete,MsUntilDisplayed\n";

void PresentRows::Append(const PresentRecord& present, std::string& text)
{
    SwapChainHistory& history = Histories[present.SwapChainAddress];
    Ticks sinceLastCall = history.LastCall ? present.CallTime - *history.LastCall : 0;
    history.LastCall = present.CallTime;
    bool shown = present.ShownAt.has_value();
    Ticks sinceLastShown = shown && history.LastShown ? present.ShownTime - *history.LastShown : 0;
    if (shown)
        history.LastShown = present.ShownTime;
    Ticks untilRendered = present.GpuDone ? *present.GpuDone - present.CallTime : 0;
    Ticks untilDisplayed = shown ? present.ShownTime - present.CallTime : 0;
    text += Application + "," + std::to_string(Trace::ProcessId) + "," + Hex(present.SwapChainAddress) + ",DXGI," +
            std::to_string(present.SyncInterval) + "," + std::to_string(present.Flags) +
            ",0,Hardware: Independent Flip," + (shown ? "0," : "1,") + Seconds(present.CallTime - BootCount) + "," +
            Milliseconds(sinceLastCall) + "," + Milliseconds(sinceLastShown) + "," +
            Milliseconds(present.ReturnTime - present.CallTime) + "," + Milliseconds(untilRendered) + "," +
            Milliseconds(untilDisplayed) + "\n";
}

std::string RefreshRows::Header() const
{
    std::string text = "Refresh,TimeInSeconds,Present,New";
    for (const std::string& column : ProbeColumns)
        text += "," + column;
    return text + "\n";
}

void RefreshRows::Append(const RefreshRecord& refresh, std::string& text) const
{
    text += std::to_string(refresh.Count) + "," + Seconds(refresh.Time - BootCount) + "," +
            std::to_string(refresh.Present) + "," + (refresh.New ? "1" : "0");
    for (size_t i = 0; i < ProbeColumns.size(); ++i)
        text += refresh.Probe ? "," + Float(refresh.Probe->Values[i]) : ",";
    text += "\n";
}

std::string PresentsCsv(const Trace& trace, const std::string& application)
{
    std::string text = PresentsCsvHeader;
    PresentRows rows(application);
    for (const PresentRecord& present : trace.Presents())
        rows.Append(present, text);
    return text;
}

std::string RefreshesCsv(const Trace& trace)
{
    RefreshRows rows(trace.ProbeColumns());
    std::string text = rows.Header();
    for (const RefreshRecord& refresh : trace.Refreshes())
        rows.Append(refresh, text);
    return text;
}

} // namespace Sim
