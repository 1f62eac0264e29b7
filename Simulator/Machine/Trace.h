// What the machine saw of the program's presentation: every present the swap chain took and every
// refresh of the display. The summary line is computed from its figures; tests and benchmarks read
// its records, and a sink (the trace files of PLAINPANE_SIM_TRACE) takes each record as it becomes
// final. Without a use for the records in memory the trace keeps only its figures and the presents
// still on their way to the screen, so that a long run does not grow.
#pragma once

#include "Simulator/Machine/Time.h"
#include "Simulator/Machine/TimeHistogram.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Sim {

// What a layer above reads off each frame, for the trace to carry to the refreshes that show it:
// numbers whose meaning the machine does not know. That layer names them (Trace::NameProbe), and
// the refreshes file prints as many of them as it named, in columns of those names.
struct ProbeReading {
    static constexpr size_t MaxValues = 4;
    std::array<float, MaxValues> Values{};
};

// One present that a swap chain took (refused presents are only counted).
struct PresentRecord {
    Ticks CallTime = 0;   // when Present was called
    Ticks ReturnTime = 0; // when it returned
    uint32_t SyncInterval = 0;
    uint32_t Flags = 0;
    uint64_t SwapChainAddress = 0;
    std::optional<Ticks> GpuDone;      // when the GPU had finished everything submitted before it
    Ticks GpuBusy = 0;                 // the GPU time of its frame: its queue's work since the previous present
    std::optional<Ticks> PreviousCall; // the swap chain's previous present's call, for the time between them
    std::optional<Ticks> InputRead;    // the program's last read of the keyboard before the call
    std::optional<uint64_t> ShownAt;   // the refresh at which it reached the screen
    Ticks ShownTime = 0;               // that refresh's time
    bool Discarded = false;            // a restarting present dropped it before it reached the screen
    bool Restart = false;              // it was a restarting present
};

// One refresh of the display and what was on screen after it.
struct RefreshRecord {
    uint64_t Count = 0; // vblanks since the machine's counter started
    Ticks Time = 0;
    uint32_t Present = 0;              // the number of the present on screen; 0 for none
    bool New = false;                  // that present reached the screen at this refresh
    std::optional<ProbeReading> Probe; // of that present's frame, when the probe read one
};

// The figures of a run so far, which the summary line prints.
struct TraceFigures {
    uint64_t Refreshes = 0;
    uint64_t NewFrames = 0; // refreshes at which a present reached the screen
    uint64_t Presents = 0;
    uint64_t Refused = 0;
    uint64_t Restarted = 0;
    uint64_t Discarded = 0;        // presents a restart dropped before they reached the screen
    PresentRecord LastShown;       // the present that reached the screen last
    TimeHistogram PresentToPhoton; // of every present that reached the screen
    // The longest stretch the screen went without a new frame, after the first half second (the
    // program's start-up): from the refresh that showed the last new frame, or from that half
    // second, to a refresh, whether it showed one or not, so that a screen still frozen counts.
    Ticks LongestWithoutNewFrame = 0;
};

// Takes the trace's records as each becomes final: a present once it is shown, or discarded with
// its GPU work done, in the order of the presents; a refresh at once.
class TraceSink {
public:
    virtual ~TraceSink() = default;
    virtual void Present(const PresentRecord& present) = 0;
    virtual void Refresh(const RefreshRecord& refresh) = 0;
};

class Trace {
public:
    // Of presents and of refreshes held in memory: when the records are kept, enough for many hours
    // of presenting, and a run that goes past it stops. The figures and a sink have no such bound,
    // and without kept records only the presents still on their way are held.
    static constexpr size_t Capacity = size_t{1} << 22;
    // The start of a run that the longest time without a new frame leaves out, from the boot.
    static constexpr Ticks StartUp = TicksPerSecond / 2;
    // The simulated process's id, as the presents file reports it.
    static constexpr uint32_t ProcessId = 4242;

    explicit Trace(bool keepRecords = true, size_t capacity = Capacity) : KeepRecords(keepRecords), Limit(capacity) {}

    // From the first record on, each final record goes to `sink` too.
    void StreamTo(TraceSink& sink);
    // The run has ended: the presents still on their way go to the sink as they are now (neither
    // shown nor discarded), and the sink is let go.
    void EndStream();

    // Names the numbers of the probe's readings, before the first record. Without a name a reading
    // is carried but not printed.
    void NameProbe(std::vector<std::string> columns);
    const std::vector<std::string>& ProbeColumns() const { return ProbeNames; }

    // Adds a present and returns its number, counted from 1.
    uint32_t AddPresent(const PresentRecord& present);
    // What became of a present: its GPU work done (`busy` the GPU time of its frame), shown at a
    // refresh, or discarded by a restart.
    void GpuDone(uint32_t number, Ticks at, Ticks busy = 0);
    void Shown(uint32_t number, uint64_t refresh, Ticks at);
    void Discarded(uint32_t number);
    void AddRefresh(const RefreshRecord& refresh);
    void CountRefusal() { ++Totals.Refused; }

    // The records, when the trace keeps them; asking for them otherwise stops the run.
    const std::vector<PresentRecord>& Presents() const;
    const std::vector<RefreshRecord>& Refreshes() const;
    const TraceFigures& Figures() const { return Totals; }
    uint64_t Refused() const { return Totals.Refused; }
    // How many records the trace holds in memory now.
    size_t Held() const { return PresentList.size() + RefreshList.size(); }

private:
    PresentRecord& Record(uint32_t number);
    uint32_t EndOfPresents() const { return FirstPresent + static_cast<uint32_t>(PresentList.size()); }
    void SettleFinished();

    const bool KeepRecords;
    const size_t Limit;
    TraceSink* Sink = nullptr;
    std::vector<std::string> ProbeNames;
    // Every present when the records are kept; else those from FirstPresent on, which include
    // every present still on its way.
    std::vector<PresentRecord> PresentList;
    uint32_t FirstPresent = 1;
    // The presents before it are final, and the sink has had them.
    uint32_t FirstUnsettled = 1;
    std::vector<RefreshRecord> RefreshList;
    TraceFigures Totals;
    Ticks LastNewFrame = BootCount + StartUp; // the refresh that showed the last new frame, or later
};

// The two files' text: the presents in the column layout of the common frame-capture tools, and
// the refreshes as the simulator's own view of the screen, with the probe's columns. Times are
// from the machine's start.
extern const char* const PresentsCsvHeader;

// The presents file's rows, one present at a time in the order of the presents: what the tools
// compute between one swap chain's presents is carried from row to row.
class PresentRows {
public:
    explicit PresentRows(std::string application) : Application(std::move(application)) {}
    void Append(const PresentRecord& present, std::string& text);

private:
    struct SwapChainHistory {
        std::optional<Ticks> LastCall;
        std::optional<Ticks> LastShown;
    };
    const std::string Application;
    std::map<uint64_t, SwapChainHistory> Histories;
};

// The refreshes file's header and rows, with the columns the probe named.
class RefreshRows {
public:
    explicit RefreshRows(std::vector<std::string> probeColumns) : ProbeColumns(std::move(probeColumns)) {}
    std::string Header() const;
    void Append(const RefreshRecord& refresh, std::string& text) const;

private:
    const std::vector<std::string> ProbeColumns;
};

// The whole files, from the records the trace keeps.
std::string PresentsCsv(const Trace& trace, const std::string& application);
std::string RefreshesCsv(const Trace& trace);

} // namespace Sim
