// process-nlohmann FILE: what a plain program does to check a file with nlohmann/json (read the
// file into a string, parse it, say whether it is valid); the peer of `json-primer validate` in the
// whole-process benchmark of scripts/bench.
#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: process-nlohmann FILE\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
    if (!in) {
        std::cerr << "process-nlohmann: cannot read " << argv[1] << "\n";
        return 2;
    }
    std::string text(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    const bool valid = !doc.is_discarded();
    std::cout << argv[1] << (valid ? ": valid\n" : ": invalid\n");
    return valid ? 0 : 1;
}
