/*
 * Asks for a sum in words before letting a grown-up through, and keeps the music and sound
 * switches in the settings store. Open creates a root object, Build hangs the card and keypad
 * under it, and NewTask picks the sum; the buttons then call the gate's steps by name, which lead
 * to Digit and Close. The words come from a JSON file that is read once per asset folder, with
 * stand-by texts for whatever it lacks. Close runs its course once per gate and notes the frame in
 * the shared closedFrame.
 */
#include "shell/grownups.hpp"

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/pointer.hpp"
#include "engine/settings_store.hpp"
#include "interaction/effects.hpp"

namespace spud {

// ---- Words ----

namespace {

// Only keys listed here are loaded from the file; looking up any other gives an empty string.
const char* const kTextKeys[] = {"gateTitle",  "gateAsk",   "gateAgain",    "gateClose",
                                 "panelTitle", "musicOn",   "musicOff",     "soundsOn",
                                 "soundsOff",  "changeAds", "changeAdsNote"};

// Entries that are not strings are skipped. A list shorter than `least` has its key added to
// `missing`, but what was read is still returned.
std::vector<std::string> Lines(const nlohmann::json& j, const char* key, std::size_t least,
                               std::vector<std::string>& missing) {
  std::vector<std::string> out;
  if (j.is_object() && j.contains(key) && j[key].is_array())
    for (auto& v : j[key])
      if (v.is_string()) out.push_back(v.get<std::string>());
  if (out.size() < least) missing.push_back(key);
  return out;
}

std::string Fill(std::string text, const std::string& a, const std::string& b) {
  // Replaces the first occurrence of each mark; the 3 is the length of "{a}" and "{b}".
  for (auto [mark, value] : {std::pair<const char*, const std::string*>{"{a}", &a}, {"{b}", &b}})
    if (auto at = text.find(mark); at != std::string::npos) text.replace(at, 3, *value);
  return text;
}

}  // namespace

const std::string& GrownUpTexts::operator[](const std::string& key) const {
  // Static, so the returned reference stays valid after the call.
  static const std::string none;
  auto it = text.find(key);
  return it == text.end() ? none : it->second;
}

const GrownUpTexts& GrownUpTexts::Of(World& world) {
  static std::map<std::string, std::unique_ptr<GrownUpTexts>> read;
  auto& slot = read[world.assetRoot];
  if (slot) return *slot;
  slot = std::make_unique<GrownUpTexts>();
  const std::string path = world.assetRoot + "/text/grownups.json";
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  // With exceptions off, an unreadable or damaged file gives a value that is not an object, so
  // every text below takes its fallback instead of the load failing.
  const nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
  std::vector<std::string> missing;
  for (const char* key : kTextKeys) {
    if (j.is_object() && j.contains(key) && j[key].is_string())
      slot->text[key] = j[key].get<std::string>();
    else
      slot->text[key] = key, missing.push_back(key);
  }
  // NewTask looks words up by value, up to 9, so the list is topped up to ten with digits: eight
  // entries gain "8" and "9".
  slot->numbers = Lines(j, "numbers", 10, missing);
  while (slot->numbers.size() < 10) slot->numbers.push_back(std::to_string(slot->numbers.size()));
  slot->privacy = Lines(j, "privacy", 1, missing);
  if (!missing.empty()) {
    std::string names;
    for (auto& m : missing) names += (names.empty() ? "" : ", ") + m;
    world.log().Error("Texts \"text/grownups.json\" lack " + names + "; their keys are shown");
  }
  return *slot;
}

// ---- Sound settings ----

namespace {

bool IsSwitch(const nlohmann::json& v) {
  return v.is_boolean();
}

bool Switch(SettingsStore& store, const char* key) {
  const nlohmann::json* on = store.Get(key, IsSwitch);
  // No stored value counts as on.
  return !on || on->get<bool>();
}

}  // namespace

bool SoundSettings::music() const {
  return Switch(world_.settings(), "music");
}

bool SoundSettings::sounds() const {
  return Switch(world_.settings(), "sounds");
}

void SoundSettings::Install(World& world) {
  // The store is read anew at each question, so a changed setting counts without installing the
  // gate again.
  world.SetSoundGate([&world](const GameObject& o) {
    const SoundSettings now(world);
    return o.GetByClass("BgSoundController") ? now.music() : now.sounds();
  });
}

void SoundSettings::SetMusic(bool on) {
  // Stored before the tune is touched, because the sound gate reads the store and would otherwise
  // still see the old value when the tune restarts.
  world_.settings().Set("music", on);
  if (BgSoundController* keeper = BgSoundController::Instance()) {
    GameObject& tune = keeper->object();
    if (tune.sound && !on) world_.StopSound(tune);
    // Only a looping tune that is not already playing is started, so switching music on twice
    // doesn't restart it.
    if (tune.sound && on && tune.sound->loop && !tune.sound->playing) world_.PlaySound(tune);
  }
}

void SoundSettings::SetSounds(bool on) {
  world_.settings().Set("sounds", on);
  // Switching sounds on starts nothing; switching them off spares the tune's object, which follows
  // the music setting.
  if (!on)
    for (auto& o : world_.objects())
      if (o->sound && o->sound->playing && !o->GetByClass("BgSoundController"))
        world_.StopSound(*o);
}

// ---- The gate ----

std::uint64_t GrownUpGate::closedFrame = ~std::uint64_t{0};

void GrownUpGate::Describe(ClassBuilder<GrownUpGate>& c) {
  // These names must match the step strings that Build gives its buttons, "D" plus the digit for
  // the keypad.
  c.step("D0", &GrownUpGate::D0)
      .step("D1", &GrownUpGate::D1)
      .step("D2", &GrownUpGate::D2)
      .step("D3", &GrownUpGate::D3)
      .step("D4", &GrownUpGate::D4)
      .step("D5", &GrownUpGate::D5)
      .step("D6", &GrownUpGate::D6)
      .step("D7", &GrownUpGate::D7)
      .step("D8", &GrownUpGate::D8)
      .step("D9", &GrownUpGate::D9)
      .step("Close", &GrownUpGate::Close)
      .step("Outside", &GrownUpGate::Outside);
}

GrownUpGate* GrownUpGate::Current(World& world) {
  return world.FindBehaviour<GrownUpGate>();
}

GrownUpGate* GrownUpGate::Open(World& world, std::function<void()> passed,
                               std::function<void()> closed) {
  // When null is returned, neither callback is kept or run.
  if (Current(world)) return nullptr;
  GameObject& root = world.CreateObject("grownUpGate");
  GrownUpGate* gate = world.Attach<GrownUpGate>(root);
  if (!gate) return nullptr;
  gate->passed_ = std::move(passed);
  gate->closed_ = std::move(closed);
  gate->Build();
  // Must follow Build, since it writes into the labels created there.
  gate->NewTask(false);
  return gate;
}

GameObject* GrownUpGate::Ui(const std::string& name) {
  return &world().CreateObject(name, &object());
}

void GrownUpGate::Build() {
  const GrownUpTexts& t = GrownUpTexts::Of(world());
  const Color ink{0.231f, 0.165f, 0.2f, 1};
  // The dimmed game, and a catcher of every touch that misses the keypad.
  GameObject* dim = Ui("gateDim");
  dim->fillImage = std::make_unique<FillImage>();
  *dim->fillImage = {.rect = {0, 0, 1280, 720},
                     .color = {1, 1, 1, 0.55f},
                     .backColor = {1, 1, 1, 0},
                     .collection = "grownups",
                     .sprite = "dim",
                     .detail = 0.25f};
  GameObject* catcher = Ui("gateCatcher");
  catcher->uiButton = std::make_unique<UiButton>();
  *catcher->uiButton = {.rect = {0, 0, 1280, 720},
                        .target = &object(),
                        .step = "Outside",
                        .collection = "grownups",
                        .sprite = "clear"};
  // Covers 104 to 616 of the 720 units of height, which leaves 104 free on either side.
  GameObject* card = Ui("gateCard");
  card->fillImage = std::make_unique<FillImage>();
  *card->fillImage = {.rect = {330, 104, 620, 512},
                      .color = {1, 1, 1, 1},
                      .backColor = {1, 1, 1, 0},
                      .collection = "grownups",
                      .sprite = "card"};
  auto label = [&](const char* name, UiRect rect, const std::string& text) {
    GameObject* o = Ui(name);
    o->text = std::make_unique<TextLabel>();
    o->text->text = text;
    o->text->color = ink;
    o->text->screenSpace = true;
    o->text->rect = rect;
  };
  label("gateTitle", {350, 136, 580, 36}, t["gateTitle"]);
  // This label and the next start empty; NewTask and ShowEntry find them by name and fill them.
  label("gateAsk", {350, 178, 580, 34}, "");
  label("gateEntry", {350, 216, 580, 44}, "");
  // The card keeps clear of the banners at the top and the bottom of the screen (100 reference
  // pixels each). The keypad: 1 to 5, then 6 to 9 and 0, big enough for a grown-up's thumb.
  for (int d = 0; d < 10; ++d) {
    // Slots run 0 to 9 in two rows of five. Digit 7 has slot 6, so column 1 and row 1, which puts
    // it at x 477, y 372.
    const int slot = d == 0 ? 9 : d - 1;
    GameObject* key = Ui("gateKey" + std::to_string(d));
    key->uiButton = std::make_unique<UiButton>();
    *key->uiButton = {.rect = {365.0f + (slot % 5) * 112.0f, 270.0f + (slot / 5) * 102.0f, 100, 92},
                      .target = &object(),
                      .step = "D" + std::to_string(d),
                      .label = std::to_string(d)};
  }
  GameObject* close = Ui("gateClose");
  close->uiButton = std::make_unique<UiButton>();
  *close->uiButton = {
      .rect = {540, 480, 200, 76}, .target = &object(), .step = "Close", .label = t["gateClose"]};
}

void GrownUpGate::NewTask(bool again) {
  const GrownUpTexts& t = GrownUpTexts::Of(world());
  // Two numbers from two to nine whose sum has two digits (a child tapping at random hits it
  // once in a hundred tries, not once in ten), never the same task twice in a row.
  const int oldA = a_, oldB = b_;
  do {
    // Truncation turns 0 to 7.999 into 0 to 7, so each number is 2 to 9. Sums below 10 are drawn
    // again, leaving 10 to 18; the same pair swapped counts as a new task.
    a_ = 2 + static_cast<int>(world().random().Range(0, 7.999f));
    b_ = 2 + static_cast<int>(world().random().Range(0, 7.999f));
  } while (a_ + b_ < 10 || (a_ == oldA && b_ == oldB));
  entered_.clear();
  if (GameObject* ask = world().FindQuiet("gateAsk"))
    ask->text->text = Fill(t[again ? "gateAgain" : "gateAsk"], t.numbers.at(a_), t.numbers.at(b_));
  ShowEntry();
}

void GrownUpGate::ShowEntry() {
  if (GameObject* entry = world().FindQuiet("gateEntry"))
    entry->text->text = entered_.empty() ? "?" : entered_;
}

void GrownUpGate::Digit(int d) {
  if (closing_) return;
  entered_ += static_cast<char>('0' + d);
  ShowEntry();
  const std::string want = std::to_string(answer());
  // An entry is judged only once it is as long as the answer: for 12, a first "1" or "5" just
  // waits, and "15" then counts as one wrong try.
  if (entered_.size() < want.size()) return;
  if (entered_ == want) {
    // Copied first because Close clears passed_; the call below therefore comes after `closed` has
    // run.
    auto passed = passed_;
    Close();
    if (passed) passed();
    return;
  }
  // Tries go 3, 2, 1, 0, so the third wrong answer closes the gate and only `closed` runs.
  if (--triesLeft_ <= 0) {
    Close();
    return;
  }
  NewTask(true);
}

void GrownUpGate::OnUpdate(float) {
  if (!closing_ && world().pointer().backReleased()) Close();
}

void GrownUpGate::Close() {
  if (closing_) return;
  // Set before anything else, so a second Close, a late digit or the back key has no effect from
  // here on.
  closing_ = true;
  closedFrame = world().clock().frame;
  // Moved into a local so that the callback can run last, after the gate has been handed over for
  // destruction.
  auto closed = std::move(closed_);
  closed_ = nullptr;
  passed_ = nullptr;
  world().Destroy(object());
  if (closed) closed();
}

void GrownUpGate::OnDestroy() {
  // Covers a gate destroyed without Close; the frame is still noted, but `closed` is not run.
  if (!closing_) closedFrame = world().clock().frame;
}

}  // namespace spud
