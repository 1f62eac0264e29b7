// The linear allocator's request arithmetic, case by case.
#include "Engine/Memory/Allocate.h"
#include "Engine/Memory/Allocator.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct Request {
    int64_t Size;
    int32_t Alignment;
    int32_t Offset;
    int64_t ExpectedOffsetFromBase; // -1: the request fails
    int64_t ExpectedUsed;
};

struct Case {
    const char* Name;
    int64_t BaseMisalignment; // added to a 64-aligned address
    int64_t Capacity;
    int64_t Used;
    std::vector<Request> Requests;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.Name;
}

alignas(64) uint8_t Memory[256];

const Case Cases[] = {
    {"empty arena, 40 bytes at 8", 0, 256, 0, {{40, 8, 0, 0, 40}}},
    {"used 1, 40 bytes at 8 skips to the next multiple", 0, 256, 1, {{40, 8, 0, 8, 48}}},
    {"three items back to back", 0, 256, 0, {{12, 4, 0, 0, 12}, {12, 4, 0, 12, 24}, {12, 4, 0, 24, 36}}},
    {"a request ending exactly at capacity fits, the next does not", 0, 16, 4, {{12, 4, 0, 4, 16}, {1, 1, 0, -1, 16}}},
    {"a failed request changes nothing, also when it would skip bytes", 0, 20, 17, {{4, 8, 0, -1, 17}}},
    {"offset 4 at alignment 16", 0, 256, 0, {{16, 16, 4, 12, 28}}},
    {"zero bytes on an empty arena", 0, 256, 0, {{0, 8, 0, 0, 0}}},
    {"zero bytes still skip for alignment", 0, 256, 1, {{0, 8, 0, 8, 8}}},
    {"alignment applies to the address, not the distance from base", 4, 256, 0, {{8, 8, 0, 4, 12}}},
};

class ArenaArithmetic : public testing::TestWithParam<Case> {};

TEST_P(ArenaArithmetic, HandsOutTheLowestFittingAddress)
{
    const Case& c = GetParam();
    uint8_t* base = Memory + c.BaseMisalignment;
    LinearAllocator allocator(base, c.Capacity);
    allocator.Memory.Used = c.Used;
    for (const Request& request : c.Requests) {
        void* p = allocator.Allocate(request.Size, request.Alignment, request.Offset, "test", 1);
        if (request.ExpectedOffsetFromBase < 0)
            EXPECT_EQ(p, nullptr);
        else
            EXPECT_EQ(p, base + request.ExpectedOffsetFromBase);
        EXPECT_EQ(allocator.Memory.Used, request.ExpectedUsed);
    }
}

INSTANTIATE_TEST_SUITE_P(Requests, ArenaArithmetic, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.Name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(LinearAllocator, FreeGivesNothingBack)
{
    LinearAllocator allocator(Memory, 256);
    void* p = allocator.Allocate(16, 8, 0, "test", 1);
    EXPECT_FALSE(allocator.Free(p));
    EXPECT_EQ(allocator.Memory.Used, 16);
}

TEST(LinearAllocator, EmptyingStartsAgainAtTheSameAddress)
{
    LinearAllocator allocator(Memory + 1, 200);
    void* first = allocator.Allocate(12, 4, 0, "test", 1);
    allocator.Allocate(30, 8, 0, "test", 1);
    allocator.Memory.Used = 0;
    EXPECT_EQ(allocator.Allocate(12, 4, 0, "test", 1), first);
}

TEST(LinearAllocator, NullBaseGivesNullForTheFirstByte)
{
    Arena arena{nullptr, 16, 0};
    EXPECT_EQ(arena.Allocate(1, 1, 0), nullptr);
    Arena empty{};
    EXPECT_EQ(empty.Allocate(1, 1, 0), nullptr);
    EXPECT_EQ(empty.Used, 0);
}

// Requests name the allocation function's own location, whoever calls it.
class RecordingAllocator final : public Allocator {
public:
    void* Allocate(int64_t size, int32_t alignment, int32_t offset, const char* file, int32_t line) override
    {
        File = file;
        Line = line;
        return Inner.Allocate(size, alignment, offset, file, line);
    }
    bool Free(void*) override { return false; }
    LinearAllocator Inner{Memory, 256};
    std::string File;
    int32_t Line = 0;
};

TEST(AllocationFunctions, NameTheirOwnSourceLocation)
{
    RecordingAllocator allocator;
    struct Thing {
        double Value = 2.5;
    };
    Thing* thing = AllocateObject<Thing>(allocator);
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->Value, 2.5);
    EXPECT_EQ(allocator.File, "Engine\\Memory\\Allocate");
    EXPECT_EQ(allocator.Line, 36);
    AllocateBytes(allocator, 3, 1);
    EXPECT_EQ(allocator.Line, 34);
}

TEST(AllocationFunctions, AFailedObjectRequestConstructsNothing)
{
    LinearAllocator full(Memory, 4);
    struct Big {
        Big() { ADD_FAILURE() << "constructed without memory"; }
        double Values[4];
    };
    EXPECT_EQ(AllocateObject<Big>(full), nullptr);
}

} // namespace
