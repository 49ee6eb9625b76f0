// The grown-ups' corner: the gate that an adult passes before anything leaves the game (the
// store page) and before the grown-ups' panel opens, the sound settings kept on the device,
// and the words a parent reads (assets/text/grownups.json).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/registry.hpp"
#include "shell/game_behaviour.hpp"

namespace spud {

// The words of the gate and the panel, read from assets/text/grownups.json and checked on load:
// a missing or damaged text writes one error line and shows its key instead.
struct GrownUpTexts {
  std::map<std::string, std::string> text;
  std::vector<std::string> numbers;  // numbers in words, from zero
  std::vector<std::string> privacy;  // the privacy lines of the panel
  const std::string& operator[](const std::string& key) const;
  // The texts of `world`'s assets (read once per asset folder).
  static const GrownUpTexts& Of(World& world);
};

// Music and sounds on or off, kept on the device under "music" and "sounds" of the world's
// settings store (settings.json, beside the ads answer). Both are on until a grown-up turns them
// off. A view on the store: it holds nothing of its own.
class SoundSettings {
 public:
  explicit SoundSettings(World& world) : world_(world) {}
  bool music() const;
  bool sounds() const;
  // Change a setting at once (the tune stops or starts again; playing cues stop) and keep it.
  void SetMusic(bool on);
  void SetSounds(bool on);
  // Puts the settings in front of every sound of `world`: the tune (the object that carries
  // BgSoundController) follows `music`, every other sound `sounds`.
  static void Install(World& world);

 private:
  World& world_;
};

// The gate: "What is seven plus five?" in words, answered on a keypad of big digits; a new task
// each time, three wrong answers close it, and so does the back key or its close button. It is
// drawn on the UI layer over the game and catches every touch while open.
class GrownUpGate : public GameBehaviour {
 public:
  static void Describe(ClassBuilder<GrownUpGate>& c);
  // Opens the gate over the current scene. `closed` runs whenever it closes (passed or not),
  // then `passed` when it was answered right. Null when a gate is open already.
  static GrownUpGate* Open(World& world, std::function<void()> passed,
                           std::function<void()> closed);
  // The open gate of `world`, or null.
  static GrownUpGate* Current(World& world);
  // The frame in which the last gate closed (a back key that closed it is not the game's).
  static std::uint64_t closedFrame;

  void OnUpdate(float dt) override;
  void OnDestroy() override;
  // The answer of the current task, and the tries left (for tests and scripts).
  int answer() const { return a_ + b_; }
  int triesLeft() const { return triesLeft_; }
  // Keypad digits and the close button.
  void D0() { Digit(0); }
  void D1() { Digit(1); }
  void D2() { Digit(2); }
  void D3() { Digit(3); }
  void D4() { Digit(4); }
  void D5() { Digit(5); }
  void D6() { Digit(6); }
  void D7() { Digit(7); }
  void D8() { Digit(8); }
  void D9() { Digit(9); }
  void Close();
  void Outside() {}  // a touch beside the card: nothing

 private:
  void Build();
  void NewTask(bool again);
  void Digit(int d);
  void ShowEntry();
  GameObject* Ui(const std::string& name);
  std::function<void()> passed_, closed_;
  int a_ = 0, b_ = 0;
  std::string entered_;
  int triesLeft_ = 3;
  bool closing_ = false;
};

}  // namespace spud
