// The floor for a real-time run's CPU: a program that wakes three times a refresh, as a paced
// program must at least (its deadline, the refresh, the frame-latency wait), and does nothing.
//
//     build/default/bin/BareWaker SECONDS [REFRESH_HZ]
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr long NanosecondsPerSecond = 1'000'000'000;
constexpr int WakesPerRefresh = 3;

void Add(timespec& time, long nanoseconds)
{
    time.tv_nsec += nanoseconds;
    time.tv_sec += time.tv_nsec / NanosecondsPerSecond;
    time.tv_nsec %= NanosecondsPerSecond;
}

bool Before(const timespec& a, const timespec& b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

} // namespace

int main(int argc, char** argv)
{
    double seconds = argc > 1 ? std::atof(argv[1]) : 0.0;
    double hz = argc > 2 ? std::atof(argv[2]) : 60.0;
    if (seconds <= 0.0 || seconds > 3600.0 || hz <= 0.0 || hz > 1000.0) {
        std::fprintf(stderr, "usage: BareWaker SECONDS (more than 0, at most 3600) [REFRESH_HZ (at most 1000)]\n");
        return 64;
    }
    long step = static_cast<long>(NanosecondsPerSecond / hz / WakesPerRefresh);
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    timespec end = next;
    Add(end, static_cast<long>(seconds * NanosecondsPerSecond));
    while (Before(next, end)) {
        Add(next, step);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {
        }
    }
    return 0;
}
