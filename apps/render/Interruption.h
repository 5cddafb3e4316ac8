#pragma once

// Ctrl-C and termination requests (SIGINT, SIGTERM, SIGHUP; a console's Ctrl-C or close on
// Windows), turned into a flag that the render loops poll, so every job can delete its
// unfinished file and leave its target alone before the process ends. A second request ends
// the process at once.
class Interruption
{
public:
    static void watch();
    static bool requested();

    // Ends the process the way the request would have ended it without the handler, so a calling
    // shell sees an interrupted command (and stops its loop) rather than a plain failure.
    [[noreturn]] static void endProcess();
};
