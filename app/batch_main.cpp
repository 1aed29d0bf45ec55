// The batch command's entry point.
#include <iostream>
#include <string>
#include <vector>

#include "app/batch.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return ombrelo::RunBatch(argv[0], args, std::cout, std::cerr);
}
