// Opening the sound after the first frame: a device that fails to open costs no more than one
// that works. The game runs silent with one log line, and SDL's audio subsystem is left up (as
// a working device leaves it until the end): shutting it down would stall the next frame while
// SDL's device-watching thread winds down.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/sdl/audio_sdl.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

TEST(SoundOpening, ADeviceThatFailsToOpenLeavesTheAudioSubsystemUpAndTheGameSilent) {
  // SDL's file-writing driver starts, but its device cannot open a file in a missing folder.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/nonexistent-folder/spud-audio.raw", 1);
  const bool wasUp = SDL_WasInit(SDL_INIT_AUDIO) != 0;
  TestWorld t;
  std::string error;
  std::unique_ptr<AudioOut> audio = CreateAudio(t.log, error);
  EXPECT_EQ(audio, nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(t.Lines(), std::vector<std::string>{"Sound is off: " + error});
  EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the failed opening shut the subsystem down";
  if (!wasUp) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  unsetenv("SDL_DISKAUDIOFILE");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace spud
