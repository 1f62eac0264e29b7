#include "Simulator/Host/Interrupt.h"

#include "Simulator/Machine/Fatal.h"
#include "Simulator/Machine/Machine.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace Sim {

namespace {

// The pipe's write end, for the signal handler: writing to it wakes the sleeping clock.
volatile sig_atomic_t WriteEnd = -1;

// Runs in the signal handler: only async-signal-safe work. A full pipe already holds a wake-up.
void Interrupted(int)
{
    int saved = errno;
    char byte = 1;
    ssize_t ignored = write(WriteEnd, &byte, 1);
    (void)ignored;
    errno = saved;
}

// What SIGINT did before: it is put back at the end.
struct sigaction Before{};

} // namespace

Interrupt::Interrupt(Machine& machine) : TheMachine(machine)
{
    if (WriteEnd != -1)
        SimulatorFault("a second Ctrl-C handler was set up while one is in place");
    int ends[2];
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0)
        HostFailure(std::string("could not make the pipe that Ctrl-C wakes: ") + std::strerror(errno));
    ReadEnd = ends[0];
    WriteEnd = ends[1];
    sigaction(SIGINT, nullptr, &Before);
    // A process started with Ctrl-C ignored (in the background of a shell) keeps ignoring it.
    if (Before.sa_handler == SIG_IGN)
        return;
    struct sigaction action{};
    action.sa_handler = Interrupted;
    // The handler serves once; the next Ctrl-C has its default effect.
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

Interrupt::~Interrupt()
{
    sigaction(SIGINT, &Before, nullptr);
    close(WriteEnd);
    close(ReadEnd);
    WriteEnd = -1;
}

void Interrupt::Take()
{
    std::array<char, 16> bytes;
    bool interrupted = false;
    while (read(ReadEnd, bytes.data(), bytes.size()) > 0)
        interrupted = true;
    if (!interrupted)
        return;
    Warn("interrupted (Ctrl-C): closing the window; Ctrl-C again ends the process at once");
    TheMachine.Inject(ScriptEvent{.Verb = ScriptVerb::Close});
}

} // namespace Sim
