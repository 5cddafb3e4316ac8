#pragma once

#include <string>
#include <vector>

// Folder that holds the stored golden values. The build passes the real path; the
// fallback is tests/golden, found from the path GoldenFile.cpp was compiled under.
#ifndef ZIREL_GOLDEN_DIR
#define ZIREL_GOLDEN_DIR __FILE__ "/../../golden"
#endif

// Compares values bit for bit with the golden file `<ZIREL_GOLDEN_DIR>/<name>.txt`
// and reports every difference as a GoogleTest failure. With the environment
// variable ZIREL_UPDATE_GOLDEN=1 the file is (re)written instead, for a change
// of the output that is intended. Floats are stored with 9 significant digits
// and doubles with 17, which both read back exactly.
void expectMatchesGolden (const std::string& name, const std::vector<float>& values);
void expectMatchesGolden (const std::string& name, const std::vector<double>& values);
