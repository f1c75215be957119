// Runs the built json-primer executable and captures what it prints (end-to-end tests).
#pragma once

#include <string>
#include <vector>

struct TRunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs json-primer with the arguments, feeding `input` to its standard input.
TRunResult RunJsonPrimer(const std::vector<std::string>& args, const std::string& input = "");

// Writes a temporary file holding `content`; removed when the test process ends.
std::string TempFile(const std::string& content, const std::string& suffix = ".json");
