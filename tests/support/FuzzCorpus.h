#pragma once
// The inputs of the fuzz targets' corpus (tests/fuzz/corpus/<target>/<name>), for the readers' own
// tests to take the findings the fuzzers made. For test programs, which know their folder.

#include <fstream>
#include <iterator>
#include <string>

namespace fenrik::test {

inline std::string ReadFuzzCorpusFile(const std::string& target, const std::string& name) {
    std::ifstream in(std::string(FENRIK_TEST_DATA) + "/../fuzz/corpus/" + target + "/" + name,
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace fenrik::test
