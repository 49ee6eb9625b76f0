// The driver's autoplay player: it knows no stage and no object's name, and plays from what is
// drawn inside the view, as a patient child would. It taps buttons that are lit, picks up what a
// hint arrow points at (or, without a hint, whatever can be picked up), carries it to the place
// under the pointing arrow and around it until something happens, lets go and tries another
// when nothing does, waits while the game plays, and closes full-screen ads. It feeds the
// pointer through the same InputFeed as scripts and the monkey, and measures every scene it
// goes through: time, taps, drags, wrong tries and the longest dead time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/input_feed.hpp"
#include "engine/math.hpp"

namespace spud {

class AdSandbox;
class GameObject;
class World;

// Something on the screen that answers a touch now.
struct SeenThing {
  const GameObject* object = nullptr;
  bool item = false;       // it can be picked up and carried (else a button to tap)
  bool ui = false;         // a UI push button, touched at `screenAt`
  bool avoided = false;    // its picture is one the player leaves alone (rate, home, quit)
  bool drawn = true;       // its own picture is drawn (else only a hint arrow shows it)
  bool reachable = false;  // a press at `at` goes to it (only worked out when aiming)
  Vec3 at;                 // where a finger lands on it, in world units
  Vec2 screenAt;           // the same in screen pixels
  float size = 0;          // its drawn area in world units squared
  std::string picture;     // the sprite it shows ("collection/sprite")
};

// An arrow drawn on the screen: a hint arrow, or the pointing arrow of a carried item.
struct SeenArrow {
  const GameObject* object = nullptr;
  Vec3 tip;                              // the end the picture points with
  Vec3 direction;                        // the way it points (unit length)
  Vec3 place;                            // the place just beyond its tip
  const GameObject* pointsAt = nullptr;  // the live thing along its line, if any
};

// What is drawn at this moment, as the player sees it.
struct Sight {
  std::vector<SeenThing> live;        // what answers a touch inside the view
  bool invites = false;               // something drawn (or pointed at) asks for a touch
  std::vector<SeenArrow> hints;       // hint arrows ("Arrow1", "Arrow2", ... as drawn)
  std::optional<SeenArrow> pointing;  // the pointing arrow "Arrow", when drawn
  bool adUp = false;                  // a full-screen ad or form covers the game
  bool adClose = false;               // and shows its close button
  Vec2 closeAt;                       // where that button is, in screen pixels
  std::uint64_t picture = 0;          // a digest of everything drawn, to see motion
};

// Looks at the world (and at what the ad sandbox draws over it, when given). With `aim` it also
// works out where a finger would land on each live thing and whether the press would reach it.
Sight Look(const World& world, const AdSandbox* ads, bool aim);

// One scene as the player went through it.
struct AutoplayScene {
  std::string name;          // the scene's name in the build
  int index = -1;            // its build index
  double startedAt = 0;      // game time it came up
  double seconds = 0;        // game time spent in it
  int taps = 0;              // taps on buttons
  int drags = 0;             // items picked up
  int wrongTries = 0;        // items let go without effect
  int adsClosed = 0;         // full-screen ads closed
  double longestDead = 0;    // the longest stretch with nothing moving and nothing to touch
  double longestDeadAt = 0;  // when it began, in seconds into the scene
  bool done = false;         // the player saw the scene through to the next one
};

// The player. Tick it once before every frame; the run is over when over() says so.
class Autoplay {
 public:
  // The most game time a scene may take before the player gives up on it.
  static constexpr double kSceneLimit = 600;

  // `ads`: the sandbox whose full-screen ads the player closes (null: none).
  explicit Autoplay(const AdSandbox* ads = nullptr);

  // One frame: looks, measures, decides, and feeds the pointer the frame's input.
  void Tick(World& world);
  // Closes the record of the scene at hand, when the run ends before the player is done.
  void End(World& world);

  // Whether the run should end: the play-through is complete or a scene failed.
  bool over() const { return finished_ || !failure_.empty(); }
  // Whether it came round again to a scene it had already played in.
  bool finished() const { return finished_; }
  // Why a scene failed ("" when none did).
  const std::string& failure() const { return failure_; }
  // Every scene it went through, in order.
  const std::vector<AutoplayScene>& scenes() const { return scenes_; }
  // Gets the report line of each scene as the player leaves it.
  std::function<void(const std::string&)> onLine;

  // A scene's report line.
  static std::string Line(const AutoplayScene& scene);
  // The whole report as JSON, with the run's seed and screen size.
  std::string Json(std::uint32_t seed, Vec2 screen) const;

 private:
  // What the player's hands are doing.
  enum class Doing { Looking, Pressing, Going, Sweeping };

  void NoteScene(World& world, double now);
  void CloseScene(double now, bool done);
  void MeasureDead(const Sight& sight, double now);
  void Decide(World& world, const Sight& sight, double now);
  void Carry(World& world, const Sight& sight, double now);
  void StartSweep(World& world);
  bool Happened(World& world, const Sight& sight) const;
  void LetGo(double now, bool success);
  void Fail(const Sight& sight, double now);

  const AdSandbox* ads_;
  InputFeed feed_;
  std::vector<AutoplayScene> scenes_;
  std::set<int> actedIn_;     // build indices of scenes it tapped or dragged in
  bool actedHere_ = false;    // it tapped or dragged in the scene at hand
  std::uint64_t camera_ = 0;  // the id of the scene's camera: a new one is a new scene
  int sceneIndex_ = -1;
  bool finished_ = false;
  bool open_ = false;  // the last scene's record is still being written
  std::string failure_;

  // Dead time and motion.
  bool seenFrame_ = false;
  std::uint64_t lastPicture_ = 0;
  double lastTime_ = 0;
  double deadSince_ = -1;
  // The last time what was on offer changed or a carry worked, and what was on offer then.
  double lastChange_ = 0;
  std::set<std::uint64_t> lastOffer_;

  // What the hands do now.
  Doing doing_ = Doing::Looking;
  double busyUntil_ = 0;                      // it looks again from this game time
  std::map<std::uint64_t, double> tappedAt_;  // object id: when it was last tapped
  std::map<std::uint64_t, int> failed_;       // object id: wrong tries with it
  std::map<std::string, int> pictureScore_;   // picture: wrong tries minus successes
  struct Held {
    std::uint64_t item = 0;
    std::string picture;
    double since = 0;        // when it was pressed
    Vec3 centre;             // the finger's aim: the place minus the grip
    bool arrowSeen = false;  // the pointing arrow has been drawn during this carry
    Vec3 arrowAt;            // where the pointing arrow stood
  } held_;
};

}  // namespace spud
