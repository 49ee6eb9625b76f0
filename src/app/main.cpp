// spudworks: from the potato field to the delivery truck.
#include <iostream>
#include <memory>

#include "app/driver.hpp"
#include "app/page_hooks.hpp"
#include "engine/sdl/main_loop.hpp"

int main(int argc, char** argv) {
  spud::Options options;
  std::string error;
  if (!spud::ParseOptions(argc, argv, options, error)) {
    std::cerr << "spudworks: " << error << "\n" << spud::Usage();
    return 2;
  }
  // Shared by the frame and end functions, which may outlive main (in the browser).
  auto session = std::make_shared<spud::Session>(options, std::cout, std::cerr);
  if (const int code = session->Start(); code >= 0) return code;
  spud::ConnectPage(*session);
  return spud::RunFrames([session] { return session->Frame(); },
                         [session] { return session->Finish(); });
}
