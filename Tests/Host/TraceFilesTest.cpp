// The trace files, streamed from a trace as its records become final.
#include "Simulator/Host/TraceFiles.h"

#include "Simulator/Machine/Trace.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

namespace Host {
namespace {

Sim::PresentRecord CalledAt(Sim::Ticks at, bool restart = false)
{
    Sim::PresentRecord present;
    present.CallTime = at;
    present.Restart = restart;
    return present;
}

// A run far longer than the trace's capacity: without records it holds no more than the presents
// on their way and a small batch, and its files are those the kept records give.
TEST(TraceFilesTest, WithoutRecordsARunLongerThanTheCapacityStaysFlatAndItsFilesAreWhole)
{
    constexpr size_t SmallCapacity = 100;
    TestSupport::TemporaryFolder folder("TraceStream");
    Sim::Trace keeping(true);
    Sim::Trace lean(false, SmallCapacity);
    for (Sim::Trace* trace : {&keeping, &lean})
        trace->NameProbe({"X", "Y"});
    TraceFiles files(folder / "long", "Plainpane16", lean.ProbeColumns());
    lean.StreamTo(files);
    size_t mostHeld = 0;
    for (int n = 0; n < 20000; ++n) {
        for (Sim::Trace* trace : {&keeping, &lean}) {
            Sim::PresentRecord present = CalledAt(1000 * n, n % 10 == 9);
            present.SwapChainAddress = 0x1000 + 0x100 * (n % 3 == 0);
            uint32_t number = trace->AddPresent(present);
            if (n % 7 != 6) // some presents go on without their GPU work for a while
                trace->GpuDone(number, 1000 * n + 10);
            if (n % 5 == 4)
                trace->Discarded(number);
            else if (n % 7 != 6)
                trace->Shown(number, n, 1000 * n + 300 + n);
            if (n % 7 == 0 && n >= 7)
                trace->GpuDone(number - 1, 1000 * n + 20); // and at last a late one is shown
            if (n % 7 == 0 && n >= 7 && (n - 1) % 5 != 4)
                trace->Shown(number - 1, n, 1000 * n + 400);
            std::optional<Sim::ProbeReading> probe;
            if (n % 3 != 0)
                probe = Sim::ProbeReading{{0.5f, -0.25f}};
            trace->AddRefresh(Sim::RefreshRecord{uint64_t(n), 1000 * n, number, n % 5 != 4, probe});
        }
        mostHeld = std::max(mostHeld, lean.Held());
    }
    uint32_t onItsWay = keeping.AddPresent(CalledAt(1000 * 20000));
    EXPECT_EQ(lean.AddPresent(CalledAt(1000 * 20000)), onItsWay);
    lean.EndStream();
    ASSERT_TRUE(files.Close());
    EXPECT_LT(mostHeld, SmallCapacity);
    auto read = [](const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    std::string presents = read(folder / "long.presents.csv");
    EXPECT_EQ(presents, Sim::PresentsCsv(keeping, "Plainpane16"));
    EXPECT_EQ(read(folder / "long.refreshes.csv"), Sim::RefreshesCsv(keeping));
    std::string last = presents.substr(presents.rfind('\n', presents.size() - 2) + 1);
    EXPECT_NE(last.find(",Hardware: Independent Flip,,"), std::string::npos) << "the last is on its way: " << last;
}

} // namespace
} // namespace Host
