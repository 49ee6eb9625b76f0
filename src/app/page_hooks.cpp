#include "app/page_hooks.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "app/driver.hpp"
#include "app/script.hpp"
#include "engine/world.hpp"
#endif

namespace spud {

#ifdef __EMSCRIPTEN__

namespace {

Session* gPageSession = nullptr;  // the page runs one game at a time
std::string gAnswer;              // the text the last call returned, kept until the next

const char* Answer(std::string text) {
  gAnswer = std::move(text);
  return gAnswer.c_str();
}

}  // namespace

void ConnectPage(Session& session) {
  gPageSession = &session;
  if (World* world = session.world())
    world->log().AddSink([](const LogLine& line) {
      const std::string text = FormatLogLine(line);
      EM_ASM({ Module.spudLogLine(UTF8ToString($0)); }, text.c_str());
    });
}

}  // namespace spud

// Called from the page (web/pre.js); each answers with one JSON text.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* spud_dump(const char* name) {
  spud::World* world = spud::gPageSession ? spud::gPageSession->world() : nullptr;
  return spud::Answer(world ? spud::DumpObject(*world, name) : "null");
}

// Where a tap on the object would go, in the canvas's pixels: {"x", "y", "width", "height"}.
EMSCRIPTEN_KEEPALIVE const char* spud_locate(const char* name) {
  spud::World* world = spud::gPageSession ? spud::gPageSession->world() : nullptr;
  spud::Vec3 point;
  if (!world || !spud::LocateObject(*world, name, point)) return spud::Answer("null");
  const spud::Vec2 screen = world->WorldToScreen(point);
  return spud::Answer(nlohmann::json{{"x", screen.x},
                                     {"y", screen.y},
                                     {"width", world->screenSize.x},
                                     {"height", world->screenSize.y}}
                          .dump());
}

EMSCRIPTEN_KEEPALIVE const char* spud_scene() {
  spud::World* world = spud::gPageSession ? spud::gPageSession->world() : nullptr;
  if (!world) return spud::Answer("null");
  return spud::Answer(
      nlohmann::json{{"scene", world->sceneIndex()}, {"name", world->sceneName()}}.dump());
}
}

#else

void ConnectPage(Session&) {}

}  // namespace spud

#endif
