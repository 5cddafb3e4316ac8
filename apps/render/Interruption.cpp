#include "Interruption.h"

#include <atomic>
#include <cstdlib>

namespace
{
// The request's signal number (POSIX) or console event code plus one (Windows); 0 for none.
std::atomic<int> received{0};
static_assert (std::atomic<int>::is_always_lock_free, "written from a signal handler");
} // namespace

#if defined(_WIN32)

#include <windows.h>

namespace
{
BOOL WINAPI onConsoleEvent (DWORD event)
{
    if (received.exchange ((int)event + 1) != 0)
        return FALSE; // the default handler ends the process

    return TRUE;
}
} // namespace

void Interruption::watch()
{
    SetConsoleCtrlHandler (onConsoleEvent, TRUE);
}

void Interruption::endProcess()
{
    // What a console program ended by Ctrl-C reports.
    std::_Exit ((int)STATUS_CONTROL_C_EXIT);
}

#else

#include <csignal>

namespace
{
constexpr int watchedSignals[]{SIGINT, SIGTERM, SIGHUP};

void onSignal (int signalNumber)
{
    received.store (signalNumber);
}
} // namespace

void Interruption::watch()
{
    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset (&action.sa_mask);
    // The handler is spent after one request, so a second one ends the process at once.
    action.sa_flags = static_cast<int> (SA_RESETHAND); // an unsigned bit mask in glibc

    for (const auto signalNumber : watchedSignals)
        sigaction (signalNumber, &action, nullptr);
}

void Interruption::endProcess()
{
    const auto signalNumber = received.load();
    std::signal (signalNumber, SIG_DFL);
    std::raise (signalNumber);
    std::_Exit (128 + signalNumber); // not reached: the default action ends the process
}

#endif

bool Interruption::requested()
{
    return received.load() != 0;
}
