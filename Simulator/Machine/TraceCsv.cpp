// The trace as text. Every number is printed from integer ticks, so a virtual-time run writes the
// same bytes every time.
#include "Simulator/Machine/Trace.h"

#include <charconv>
#include <initializer_list>
#include <iterator>

namespace Sim {

namespace {

// Each number goes straight onto the row: a traced run writes one at every present and refresh,
// and a string for every number made them a third of the machine's work in a frame.
template <typename Integer>
void AppendInteger(std::string& text, Integer value)
{
    char digits[24];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// A tick count in seconds (6 decimals) or milliseconds (3 decimals): microsecond precision. The
// digits are made from the last: every decimal, the point, and at least one digit before it.
void AppendFixed(std::string& text, Ticks ticks, int decimals)
{
    Ticks half = ticks < 0 ? -TicksPerMicrosecond / 2 : TicksPerMicrosecond / 2;
    int64_t micros = (ticks + half) / TicksPerMicrosecond;
    uint64_t magnitude = micros < 0 ? uint64_t(-micros) : uint64_t(micros);
    char digits[32];
    char* first = std::end(digits);
    for (int place = 0; place <= decimals || magnitude > 0; ++place, magnitude /= 10) {
        if (place == decimals)
            *--first = '.';
        *--first = static_cast<char>('0' + magnitude % 10);
    }
    if (micros < 0)
        *--first = '-';
    text.append(first, std::end(digits));
}

void AppendSeconds(std::string& text, Ticks ticks)
{
    AppendFixed(text, ticks, 6);
}

void AppendMilliseconds(std::string& text, Ticks ticks)
{
    AppendFixed(text, ticks, 3);
}

// As printf's %.9g: every float reads back the same.
void AppendFloat(std::string& text, float value)
{
    char digits[32];
    double wide = value;
    text.append(digits, std::to_chars(digits, digits + sizeof digits, wide, std::chars_format::general, 9).ptr);
}

// 0x and sixteen upper-case digits.
void AppendHex(std::string& text, uint64_t value)
{
    char digits[16];
    for (int i = 15; i >= 0; --i, value >>= 4)
        digits[i] = "0123456789ABCDEF"[value & 0xF];
    text += "0x";
    text.append(digits, sizeof digits);
}

} // namespace

const char* const PresentsCsvHeader =
    "Application,ProcessID,SwapChainAddress,Runtime,SyncInterval,PresentFlags,AllowsTearing,PresentMode,Dropped,"
    "TimeInSeconds,MsBetweenPresents,MsBetweenDisplayChange,MsInPresentAPI,MsUntilRenderComplete,MsUntilDisplayed\n";

// A present still on its way when the run ended was neither shown nor dropped: its Dropped and
// the figures it had not reached yet are left blank, in the same columns.
void PresentRows::Append(const PresentRecord& present, std::string& text)
{
    SwapChainHistory& history = Histories[present.SwapChainAddress];
    Ticks sinceLastCall = history.LastCall ? present.CallTime - *history.LastCall : 0;
    history.LastCall = present.CallTime;
    bool shown = present.ShownAt.has_value();
    bool onItsWay = !shown && !present.Discarded;
    std::optional<Ticks> sinceLastShown;
    std::optional<Ticks> untilRendered;
    std::optional<Ticks> untilDisplayed;
    if (!onItsWay) {
        sinceLastShown = shown && history.LastShown ? present.ShownTime - *history.LastShown : 0;
        untilDisplayed = shown ? present.ShownTime - present.CallTime : 0;
    }
    if (shown)
        history.LastShown = present.ShownTime;
    if (present.GpuDone)
        untilRendered = *present.GpuDone - present.CallTime;
    text += Application;
    text += ',';
    AppendInteger(text, Trace::ProcessId);
    text += ',';
    AppendHex(text, present.SwapChainAddress);
    text += ",DXGI,";
    AppendInteger(text, present.SyncInterval);
    text += ',';
    AppendInteger(text, present.Flags);
    text += ",0,Hardware: Independent Flip,";
    text += onItsWay ? "," : shown ? "0," : "1,";
    AppendSeconds(text, present.CallTime - BootCount);
    text += ',';
    AppendMilliseconds(text, sinceLastCall);
    Ticks inCall = present.ReturnTime - present.CallTime;
    for (std::optional<Ticks> span : {sinceLastShown, std::optional<Ticks>(inCall), untilRendered, untilDisplayed}) {
        text += ',';
        if (span)
            AppendMilliseconds(text, *span);
    }
    text += '\n';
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
    AppendInteger(text, refresh.Count);
    text += ',';
    AppendSeconds(text, refresh.Time - BootCount);
    text += ',';
    AppendInteger(text, refresh.Present);
    text += refresh.New ? ",1" : ",0";
    for (size_t i = 0; i < ProbeColumns.size(); ++i) {
        text += ',';
        if (refresh.Probe)
            AppendFloat(text, refresh.Probe->Values[i]);
    }
    text += '\n';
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
