#pragma once

#include <cstdint>
#include <iosfwd>

// A one-line bar on a terminal stream, redrawn only when the whole percentage changes.
class ProgressBar
{
public:
    ProgressBar (std::ostream& stream, std::int64_t total, bool enabled);
    ~ProgressBar();

    void update (std::int64_t done);

private:
    void draw (int percent);

    std::ostream& stream;
    std::int64_t total;
    bool enabled;
    int shownPercent = -1;
};
