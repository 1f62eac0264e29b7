#include "Simulator/Host/Interrupt.h"

#include "Simulator/Machine/Fatal.h"
#include "Simulator/Machine/Machine.h"

#include <atomic>
#include <csignal>
#include <string>

namespace Host {

namespace {

// Set by the signal handler, taken on the machine's thread; lock-free, so a handler may set it.
std::atomic<bool> Pending = false;
static_assert(std::atomic<bool>::is_always_lock_free);

// Whether a handler is in place: one at a time.
bool Installed = false;

// Runs in the signal handler: only async-signal-safe work.
void Interrupted(int)
{
    Pending.store(true, std::memory_order_relaxed);
}

// What SIGINT did before: it is put back at the end.
struct sigaction Before {};

} // namespace

Interrupt::Interrupt(Sim::Machine& machine) : TheMachine(machine)
{
    if (Installed)
        Sim::SimulatorFault("a second Ctrl-C handler was set up while one is in place");
    Installed = true;
    Pending.store(false, std::memory_order_relaxed);
    sigaction(SIGINT, nullptr, &Before);
    // A process started with Ctrl-C ignored (in the background of a shell) keeps ignoring it.
    if (Before.sa_handler == SIG_IGN)
        return;
    struct sigaction action {};
    action.sa_handler = Interrupted;
    // The handler serves once; the next Ctrl-C has its default effect.
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

Interrupt::~Interrupt()
{
    sigaction(SIGINT, &Before, nullptr);
    Installed = false;
}

bool Interrupt::Buffered() const
{
    return Pending.load(std::memory_order_relaxed);
}

void Interrupt::Take()
{
    if (!Pending.exchange(false, std::memory_order_relaxed))
        return;
    // Headless, the program's window is the machine's own, which nobody sees: the message says what
    // the close ends rather than a window the user would look for.
    bool headless = TheMachine.Config().Display == Sim::DisplayKind::Headless;
    Sim::Warn(std::string("interrupted (Ctrl-C): ") +
              (headless ? "ending the run as the close box would, by closing the program's simulated window"
                        : "closing the program's window") +
              "; Ctrl-C again ends the process at once");
    TheMachine.Inject(Sim::ScriptEvent{.Verb = "close"});
}

} // namespace Host
