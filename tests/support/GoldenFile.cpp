/*
 * Stores numeric test output as text, one value per line, and compares later runs with it by bit
 * pattern. Both public overloads go to compareWithGolden, which either rewrites the file through
 * writeGolden or reads it back and reports what differs. toText and fromText are the two halves of
 * the format and must stay exact inverses for finite values, or unchanged output would be reported
 * as different.
 */
#include "GoldenFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <type_traits>

namespace
{
bool updatingGoldenFiles()
{
    const auto* flag = std::getenv ("ZIREL_UPDATE_GOLDEN");
    // Just the exact text "1" turns updating on; "0", "true" or an empty value still compares.
    return flag != nullptr && std::strcmp (flag, "1") == 0;
}

std::filesystem::path goldenPath (const std::string& name)
{
    return std::filesystem::path (ZIREL_GOLDEN_DIR).lexically_normal() / (name + ".txt");
}

template <typename T>
std::string toText (T value)
{
    char text[40];
    // The longest finite double, such as -1.2345678901234567e-308, takes 24 characters, so 40
    // leaves room to spare.
    std::snprintf (text, sizeof (text), std::is_same_v<T, float> ? "%.9g" : "%.17g", (double)value);
    return text;
}

template <typename T>
T fromText (const std::string& text, bool& ok)
{
    char* end = nullptr;
    // Floats are parsed by strtof directly, because going through double would round twice.
    const auto value =
        std::is_same_v<T, float> ? (T)std::strtof (text.c_str(), &end) : (T)std::strtod (text.c_str(), &end);
    // Something must have been read and nothing may be left over, so an empty line or a trailing
    // carriage return is rejected.
    ok = end != text.c_str() && *end == '\0';
    return value;
}

template <typename T>
bool sameBits (T a, T b)
{
    // Unlike ==, this tells 0.0 from -0.0.
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}

template <typename T>
void writeGolden (const std::filesystem::path& path, const std::vector<T>& values)
{
    std::filesystem::create_directories (path.parent_path());
    std::ofstream out (path, std::ios::trunc);

    for (auto v : values)
        out << toText (v) << '\n';

    if (!out)
        ADD_FAILURE() << "could not write golden file " << path;
    else
        std::printf ("[ golden   ] wrote %s (%zu values)\n", path.c_str(), values.size());
}

template <typename T>
void compareWithGolden (const std::string& name, const std::vector<T>& values)
{
    const auto path = goldenPath (name);

    if (updatingGoldenFiles())
    {
        writeGolden (path, values);
        return;
    }

    std::ifstream in (path);

    if (!in)
    {
        ADD_FAILURE() << "missing golden file " << path << " (run with ZIREL_UPDATE_GOLDEN=1 to create it)";
        return;
    }

    std::vector<T> expected;
    std::string line;
    int lineNumber = 0;

    while (std::getline (in, line))
    {
        ++lineNumber;
        bool ok = false;
        expected.push_back (fromText<T> (line, ok));

        if (!ok)
        {
            ADD_FAILURE() << path << ':' << lineNumber << ": not a number: '" << line << "'";
            return;
        }
    }

    // On a mismatch ASSERT_EQ returns from this function, so the loop below can index both vectors
    // by one counter.
    ASSERT_EQ (values.size(), expected.size()) << "value count differs from " << path;

    constexpr size_t maxReported = 10;
    size_t mismatches = 0;

    for (size_t i = 0; i < values.size(); ++i)
    {
        if (sameBits (values[i], expected[i]))
            continue;

        // With 25 mismatches, ten are listed and the summary below gives the 25.
        if (++mismatches <= maxReported)
            ADD_FAILURE() << name << '[' << i << "]: got " << toText (values[i]) << ", golden "
                          << toText (expected[i]);
    }

    if (mismatches > maxReported)
        ADD_FAILURE() << name << ": " << mismatches << " of " << values.size() << " values differ";
}
} // namespace

void expectMatchesGolden (const std::string& name, const std::vector<float>& values)
{
    compareWithGolden (name, values);
}

void expectMatchesGolden (const std::string& name, const std::vector<double>& values)
{
    compareWithGolden (name, values);
}
