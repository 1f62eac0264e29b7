// The summary line of a run, over the trace of Tests/Support/TraceScenario.h, whose figures follow
// by hand.
#include "Simulator/Host/Summary.h"

#include "Tests/Support/TraceScenario.h"

namespace Host {
namespace {

using SummaryTest = TraceScenarioTest;

TEST_F(SummaryTest, TheSummaryLineCountsTheRun)
{
    RunScenario();
    // The median present took 13.332 ms; the summary's histogram gives it to within 1 part in 2048.
    EXPECT_EQ(
        SummaryLine(Machine(), Trace(), 2989),
        "simulator: exit code 2989; 12 refreshes, 3 with a new frame, at most 0.000 ms without one after 0.5 s; 4 presents, 1 refused, 1 restarted; "
        "present-to-photon median 13.331 ms, 99th percentile 16.667 ms; 0.210 s of machine time");
}

} // namespace
} // namespace Host
