// spudworks: from the potato field to the delivery truck.
#include <iostream>

#include "app/driver.hpp"

int main(int argc, char** argv) {
  spud::Options options;
  std::string error;
  if (!spud::ParseOptions(argc, argv, options, error)) {
    std::cerr << "spudworks: " << error << "\n" << spud::Usage();
    return 2;
  }
  return spud::Run(options, std::cout, std::cerr);
}
