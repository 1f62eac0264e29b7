// CopyRows between pitched layouts and CopyBytes, both bounds-checked.

#include "Simulator/Gpu/Gpu.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

TEST(CopyRows, MovesEachRowBetweenPitchesAndNothingElse)
{
    // Three rows of 5 bytes from a pitch of 8 to a pitch of 6.
    std::vector<uint8_t> source(2 * 8 + 5);
    std::iota(source.begin(), source.end(), uint8_t(1));
    std::vector<uint8_t> destination(3 * 6, 0xEE);
    Gpu::CopyRows(source, 8, destination, 6, 5, 3);
    for (int row = 0; row < 3; ++row) {
        for (int byte = 0; byte < 5; ++byte) {
            EXPECT_EQ(destination[row * 6 + byte], source[row * 8 + byte]);
        }
        EXPECT_EQ(destination[row * 6 + 5], 0xEE) << "padding of row " << row;
    }
}

TEST(CopyRows, RejectsRangesOutsideEitherSide)
{
    std::vector<uint8_t> source(2 * 8 + 5);
    std::vector<uint8_t> destination(2 * 6 + 5);
    EXPECT_NO_THROW(Gpu::CopyRows(source, 8, destination, 6, 5, 3));
    EXPECT_THROW(Gpu::CopyRows(source, 8, destination, 6, 6, 3), Gpu::Error); // rows too long
    EXPECT_THROW(Gpu::CopyRows(source, 8, destination, 6, 5, 4), Gpu::Error); // too many rows
    EXPECT_THROW(Gpu::CopyRows(source, 4, destination, 6, 5, 2), Gpu::Error); // rows overlap
    EXPECT_NO_THROW(Gpu::CopyRows({}, 0, {}, 0, 0, 0));
}

TEST(CopyBytes, CopiesTheWholeSourceIntoALargeEnoughDestination)
{
    const std::vector<uint8_t> source = {1, 2, 3};
    std::vector<uint8_t> destination(4, 9);
    Gpu::CopyBytes(source, destination);
    EXPECT_EQ(destination, (std::vector<uint8_t>{1, 2, 3, 9}));
    std::vector<uint8_t> small(2);
    EXPECT_THROW(Gpu::CopyBytes(source, small), Gpu::Error);
}

} // namespace
