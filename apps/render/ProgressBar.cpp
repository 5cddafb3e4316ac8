/*
 * Draws a one-line progress bar by going back to the line's start with a carriage return and
 * overwriting it, so other output to the stream would break into the bar until the destructor ends
 * the line.
 */
#include "ProgressBar.h"

#include <algorithm>
#include <ostream>
#include <string>

namespace
{
constexpr int barWidth = 40;
}

ProgressBar::ProgressBar (std::ostream& streamIn, std::int64_t totalIn, bool enabledIn)
    : stream (streamIn), total (std::max<std::int64_t> (totalIn, 1)), enabled (enabledIn)
{
    if (enabled)
        draw (0);
}

ProgressBar::~ProgressBar()
{
    // Ends the bar's line, whether the job finished or failed part way.
    if (enabled)
        stream << std::endl;
}

void ProgressBar::update (std::int64_t done)
{
    // Clamping and a total of at least 1 keep this within 0 to 100; 150 of 400 gives 37.
    const auto percent = (int)(std::clamp<std::int64_t> (done, 0, total) * 100 / total);
    if (enabled && percent != shownPercent)
        draw (percent);
}

void ProgressBar::draw (int percent)
{
    const auto filled = percent * barWidth / 100;
    stream << "\rrendering [" << std::string ((size_t)filled, '#')
           << std::string ((size_t)(barWidth - filled), '.') << "] " << percent << "%" << std::flush;
    shownPercent = percent;
}
