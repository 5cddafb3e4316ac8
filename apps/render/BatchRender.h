#pragma once

#include "RenderOptions.h"

#include <iosfwd>

// Several inputs doubled into one folder, a few at once: one loaded module per parallel render,
// set up once with the state and the settings and prepared again for every file. A file that
// fails is named and the others are still finished; the reports follow in the inputs' order.
class BatchRender
{
public:
    explicit BatchRender (const RenderOptions& options);

    // Runs on the message thread, which serves the renders while they work; the exit code.
    int run (std::ostream& out, std::ostream& err);

private:
    const RenderOptions& options;
};
