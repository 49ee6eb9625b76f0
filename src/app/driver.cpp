#include "app/driver.hpp"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "ads/ad_sdks.hpp"
#include "ads/sandbox_ads.hpp"
#include "app/autoplay.hpp"
#include "app/monkey.hpp"
#include "app/recording.hpp"
#include "app/script.hpp"
#include "engine/art.hpp"
#include "engine/asset_files.hpp"
#include "engine/display.hpp"
#include "engine/registry.hpp"
#include "engine/scene.hpp"
#include "engine/sdl/audio_sdl.hpp"
#include "engine/sdl/main_loop.hpp"
#include "engine/settings_store.hpp"
#include "engine/world.hpp"
#include "shell/grownups.hpp"

#ifndef SPUD_ASSET_DIR
#define SPUD_ASSET_DIR "assets"
#endif

namespace spud {

const char* Usage() {
  return "usage: spudworks [--headless] [--scene N|NAME] [--script FILE] [--seconds S]\n"
         "                 [--monkey SEED] [--autoplay] [--autoplay-report FILE]\n"
         "                 [--record FILE] [--replay FILE] [--log FILE] [--seed N] [--offline]\n"
         "                 [--check-scenes] [--screenshot FILE] [--size WxH] [--assets DIR]\n"
         "                 [--help]\n"
         "\n"
         "  --headless       no window and no sound; fixed 1/60 s frames as fast as possible\n"
         "                   (needs --script, --seconds, --autoplay or --replay)\n"
         "  --scene N|NAME   start at this build index (0 to 1000) or scene name instead of 0\n"
         "  --script FILE    play a script of pointer input; the run ends with it\n"
         "  --seconds S      end after S seconds of game time (0 to 86400)\n"
         "  --monkey SEED    random play from this seed (0 to 4294967295) until --seconds run\n"
         "                   out; the same seed plays the same game headless\n"
         "  --autoplay       a player that knows no stage plays the whole game from what is on\n"
         "                   the screen, on 1/60 s frames, and reports each scene it went\n"
         "                   through; the run ends when it comes round to a scene it played\n"
         "  --autoplay-report FILE  the player's report as JSON\n"
         "  --record FILE    write the seed, the screen size and every frame's time steps and\n"
         "                   input to FILE\n"
         "  --replay FILE    play a recording back frame for frame (its seed, size, start\n"
         "                   scene, --offline and --ads-... options are the run's)\n"
         "  --log FILE       write every debug-log line to FILE\n"
         "  --seed N         seed of the random numbers (0 to 4294967295)\n"
         "  --offline        the device has no network\n"
         "  --check-scenes   check every scene of the build and its scene contract, then exit\n"
         "  --screenshot F   save the last frame as a PNG file\n"
         "  --size WxH       the window's (or the headless screen's) size in pixels, from 16x16\n"
         "                   to 8192x8192 (default 1280x720)\n"
         "  --assets DIR     the asset folder (default: the one of the build)\n"
         "  --ads-...        behaviour and faults of the sandbox ad networks (docs/ads.md)\n"
         "\n"
         "Options with a value may also be written --option=VALUE.\n"
         "Exit codes: 0 a normal end, 1 a failing script line or a scene the player could not\n"
         "finish, 2 a bad command line, file, recording or scene, 130 or 143 stopped by SIGINT\n"
         "or SIGTERM.\n";
}

namespace {

// Whether strtod takes the whole text as a number. Start reads --scene so; SceneOk lets only
// whole build indices in range through, so that the conversion there is always sound.
bool ParseNumber(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0';
}

// A seed: a whole number from 0 to 4294967295 in plain decimal.
bool ParseSeed(const std::string& text, std::uint32_t& out) {
  double d = 0;
  if (!ReadDecimal(text, d) || d < 0 || d > 4294967295.0 || d != std::floor(d)) return false;
  out = static_cast<std::uint32_t>(d);
  return true;
}

// --scene: a build index in decimal digits (0 to kMaxSceneIndex) or a scene name; a name may
// not read as any other kind of number, nor be empty.
bool SceneOk(const std::string& v) {
  if (v.empty()) return false;
  if (v.find_first_not_of("0123456789") == std::string::npos)
    return v.size() <= 4 && std::stoi(v) <= Options::kMaxSceneIndex;
  double d = 0;
  return !ParseNumber(v, d);
}

int CheckScenes(const std::string& assets, const BuildList& build, const Registry& registry,
                std::ostream& out, std::ostream& err) {
  int failed = 0;
  for (std::size_t i = 0; i < build.files.size(); ++i) {
    if (build.files[i].empty()) continue;
    SceneData data;
    std::vector<std::string> errors;
    // The same checks as every scene load: what passes here starts, what fails never does.
    CheckSceneFile(assets + "/" + build.files[i], registry, assets, data, errors);
    for (auto& e : errors) err << e << "\n";
    if (!errors.empty()) ++failed;
    out << (errors.empty() ? "ok     " : "FAILED ") << i << " " << build.names[i] << "\n";
  }
  return failed ? 2 : 0;
}

// "1024x768": two whole numbers from 16 to 8192 joined by an "x", nothing else.
bool ParseSize(const std::string& text, int& width, int& height) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  auto whole = [](const std::string& part, int& out) {
    if (part.empty() || part.size() > 4) return false;
    for (const char c : part)
      if (c < '0' || c > '9') return false;
    out = std::stoi(part);
    return out >= 16 && out <= 8192;
  };
  return whole(text.substr(0, x), width) && whole(text.substr(x + 1), height);
}

}  // namespace

bool ParseOptions(int argc, const char* const* argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // "--scene=2" is "--scene 2" (the browser page passes its options so); the --ads-...
    // options keep their own "=" form.
    std::optional<std::string> inlineValue;
    if (const auto eq = a.find('=');
        a.rfind("--", 0) == 0 && a.rfind("--ads-", 0) != 0 && eq != std::string::npos) {
      inlineValue = a.substr(eq + 1);
      a.erase(eq);
    }
    auto value = [&](std::string& dst) {
      if (inlineValue) {
        dst = *inlineValue;
        inlineValue.reset();
        return true;
      }
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      dst = argv[++i];
      return true;
    };
    std::string v;
    const bool isFlag = a == "--headless" || a == "--offline" || a == "--check-scenes" ||
                        a == "--autoplay" || a == "--help" || a == "-h";
    if (isFlag && inlineValue) {
      error = a + " takes no value";
      return false;
    }
    if (a == "--headless")
      o.headless = true;
    else if (a == "--offline")
      o.offline = true;
    else if (a == "--check-scenes")
      o.checkScenes = true;
    else if (a == "--autoplay")
      o.autoplay = true;
    else if (a == "--help" || a == "-h")
      o.help = true;
    else if (a == "--scene") {
      if (!value(o.scene)) return false;
      if (!SceneOk(o.scene)) {
        error =
            "--scene needs a build index from 0 to 1000 or a scene name, not \"" + o.scene + "\"";
        return false;
      }
    } else if (a == "--script") {
      if (!value(o.script)) return false;
    } else if (a == "--log") {
      if (!value(o.log)) return false;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return false;
    } else if (a == "--autoplay-report") {
      if (!value(o.autoplayReport)) return false;
    } else if (a == "--record") {
      if (!value(o.record)) return false;
    } else if (a == "--replay") {
      if (!value(o.replay)) return false;
    } else if (a == "--assets") {
      if (!value(o.assets)) return false;
    } else if (a == "--size") {
      if (!value(v)) return false;
      if (!ParseSize(v, o.width, o.height)) {
        error = "--size needs WIDTHxHEIGHT in pixels, each from 16 to 8192, not \"" + v + "\"";
        return false;
      }
    } else if (a == "--seconds") {
      if (!value(v)) return false;
      if (!ReadDecimal(v, o.seconds) || o.seconds < 0 || o.seconds > Options::kMaxSeconds) {
        error = "--seconds needs a number of seconds from 0 to 86400, not \"" + v + "\"";
        return false;
      }
    } else if (a == "--seed") {
      if (!value(v)) return false;
      if (!ParseSeed(v, o.seed)) {
        error = "--seed needs a whole number from 0 to 4294967295, not \"" + v + "\"";
        return false;
      }
      o.seedSet = true;
    } else if (a == "--monkey") {
      if (!value(v)) return false;
      if (!ParseSeed(v, o.monkey)) {
        error = "--monkey needs a seed, a whole number from 0 to 4294967295, not \"" + v + "\"";
        return false;
      }
      o.monkeySet = true;
    } else if (a.rfind("--ads-", 0) == 0) {
      if (!ParseAdOption(a, o.ads, error)) return false;
      o.adOptions.push_back(a);
    } else {
      error = "unknown option \"" + a + "\"";
      return false;
    }
  }
  if (o.headless && o.script.empty() && o.seconds < 0 && !o.checkScenes && !o.autoplay &&
      o.replay.empty()) {
    error = "--headless needs --script or --seconds (or --autoplay, or --replay)";
    return false;
  }
  if (o.autoplay && (o.monkeySet || !o.script.empty())) {
    error = "--autoplay goes with neither --monkey nor --script";
    return false;
  }
  if (!o.autoplayReport.empty() && !o.autoplay) {
    error = "--autoplay-report needs --autoplay";
    return false;
  }
  if (!o.replay.empty() && (o.autoplay || o.monkeySet || !o.script.empty() || !o.record.empty())) {
    error =
        "--replay is the run's input: it goes with no --autoplay, --monkey, --script or --record";
    return false;
  }
  if (o.monkeySet && !o.script.empty()) {
    error = "--monkey and --script do not go together";
    return false;
  }
  if (o.monkeySet && o.seconds < 0) {
    error = "--monkey needs --seconds";
    return false;
  }
  return true;
}

// Everything a run holds. Members are declared so that they end in the right order: the world
// first (its behaviours may still stop sounds and hide ads as they end), then the display, the
// sound, and the sandbox ad networks.
struct Session::Parts {
  Parts(const Options& options, std::ostream& o, std::ostream& e) : opt(options), out(o), err(e) {}

  Options opt;
  std::ostream& out;
  std::ostream& err;
  std::string assets;
  Registry registry;
  BuildList build;
  Script script;
  bool scripted = false;
  std::unique_ptr<Monkey> monkey;
  std::unique_ptr<Autoplay> autoplay;
  std::unique_ptr<Replay> replay;
  Recorder recorder;
  PointerTap tap;      // sees the pointer's input first: the recorder's, the replay's gate
  bool gated = false;  // window input is kept from the game (a replay or autoplay in a window)
  std::uint32_t seed = 0;
  Log log;
  std::ofstream logFile;
  Random random;
  Platform platform;
  // What is kept on the device (the ads answer, the grown-ups' switches): one file, one store,
  // shared by the sandbox's consent SDK and the game.
  std::unique_ptr<SettingsStore> settings;
  std::unique_ptr<AdSandbox> ads;
  std::unique_ptr<ScopedAdSdks> installedAds;
  std::unique_ptr<AudioOut> audio;
  std::unique_ptr<Display> display;
  std::string displayError;
  std::unique_ptr<World> world;
  bool soundWanted = false;  // sound opens after the first frame is on screen
  bool firstFrame = true;
  std::chrono::steady_clock::time_point last;

  int Start();
  bool Frame();
  int Finish();
  void OpenSound();
  int TakeReplay();
  int StartPlayers(int start);
  bool FinishAutoplay(const char* seconds);
};

Session::Session(const Options& options, std::ostream& out, std::ostream& err)
    : parts_(std::make_unique<Parts>(options, out, err)) {}
Session::~Session() = default;
int Session::Start() {
  return parts_->Start();
}
bool Session::Frame() {
  return parts_->Frame();
}
int Session::Finish() {
  return parts_->Finish();
}
World* Session::world() {
  return parts_->world.get();
}

int Session::Parts::Start() {
  const Options& o = opt;
  if (o.help) {
    out << Usage();
    return 0;
  }
  MarkStartup("main");
  assets = o.assets.empty() ? SPUD_ASSET_DIR : o.assets;
  RegisterGameClasses(registry);
  MarkStartup("classes registered");
  std::string error;
  if (!LoadBuildList(assets + "/scenes/build.json", build, error)) {
    err << error << "\n";
    return 2;
  }
  MarkStartup("build list read");
  if (o.checkScenes) return CheckScenes(assets, build, registry, out, err);
  if (const int code = TakeReplay(); code >= 0) return code;

  int start = 0;
  if (!o.scene.empty()) {
    double d = 0;
    start = ParseNumber(o.scene, d) ? static_cast<int>(d) : build.IndexOf(o.scene);
    if (start < 0 || start >= static_cast<int>(build.files.size()) || build.files[start].empty()) {
      err << "--scene: the build has no scene \"" << o.scene << "\"\n";
      return 2;
    }
  }
  scripted = !o.script.empty();
  if (scripted) {
    std::string text;
    if (!Script::ReadFile(o.script, text, error)) {
      err << "--script: " << error << "\n";
      return 2;
    }
    if (!Script::Parse(text, script, error)) {
      err << error << "\n";
      return 1;
    }
  }

  log.SetKeepLines(false);
  if (!o.log.empty()) {
    logFile.open(o.log);
    if (!logFile) {
      err << "--log: cannot write \"" << o.log << "\"\n";
      return 2;
    }
    log.AddSink([this](const LogLine& line) { logFile << FormatLogLine(line) << "\n"; });
  }
  log.AddSink([this](const LogLine& line) {
    if (line.level == LogLevel::Error) err << FormatLogLine(line) << "\n";
  });
  // A monkey run without --seed takes the monkey's seed for the game too, so that the seed alone
  // gives the same run again.
  seed = o.seedSet     ? o.seed
         : o.monkeySet ? o.monkey
                       : static_cast<std::uint32_t>(std::random_device{}());
  random.Seed(seed);
  if (o.monkeySet) monkey = std::make_unique<Monkey>(o.monkey);
  platform.SetNetworkReachable(!o.offline);
  // The sandbox ad networks stand in for real ones; they outlive the world and the display.
  settings = std::make_unique<SettingsStore>(SettingsStore::DefaultPath(), &log);
  ads = std::make_unique<AdSandbox>(o.ads, log, platform, settings.get());
  installedAds = std::make_unique<ScopedAdSdks>(*ads);
  MarkStartup("ad sandbox");
  world = std::make_unique<World>(registry, log, random, platform);
  ads->InterceptPointer(world->pointer());  // full-screen ads and forms block the game's pointer
  world->SetSettings(settings.get());
  SoundSettings::Install(*world);  // the grown-ups' music and sounds switches
  world->assetRoot = assets;
  world->SetBuild(build);

  MarkStartup("world");
  world->screenSize = {static_cast<float>(o.width), static_cast<float>(o.height)};
  const bool wantsPictures = !o.screenshot.empty() || scripted;
  if (!o.headless || wantsPictures) {
    DisplayOptions d;
    d.width = o.width;
    d.height = o.height;
    d.window = !o.headless;
    d.sound = !o.headless;
    d.assetRoot = assets;
    display = CreateDisplay(d, displayError);
    if (!display && !o.headless) {
      err << "cannot open a window: " << displayError << "\n";
      return 2;
    }
    if (display) world->SetPresenter(&display->presenter());
    if (display) display->AddOverlay(ads.get());
    soundWanted = display && d.sound;
  }
  MarkStartup("display ready");
  script.out = &out;
  script.screenshot = [this](const std::string& path, std::string& e) {
    if (!display) return e = "no display for screenshots: " + displayError, false;
    display->Draw(*world);
    return display->SavePng(*world, path, e);
  };

  if (const int code = StartPlayers(start); code >= 0) return code;
  // A browser page starts with only the first scene's files (build index 0); any other start
  // waits for the rest like every later scene load (the page fetches them before main then).
  platform.SetAssetsArrived(AssetFilesArrived());
  if (start != 0 && !platform.assetsArrived())
    world->LoadScene(start);
  else if (!world->LoadSceneNow(start))
    return 2;
  MarkStartup("first scene loaded");
  last = std::chrono::steady_clock::now();
  return -1;
}

// --replay: the recording's head sets the run up as it was, once it is known to fit this build.
int Session::Parts::TakeReplay() {
  if (opt.replay.empty()) return -1;
  replay = std::make_unique<Replay>();
  std::string error;
  if (!replay->Read(opt.replay, error)) {
    err << "--replay: " << error << "\n";
    return 2;
  }
  const RecordingHead& head = replay->head();
  const std::uint64_t here = BuildChecksum(assets, build);
  if (head.scenes != static_cast<int>(build.files.size()) || head.build != here) {
    char sums[96];
    std::snprintf(sums, sizeof sums, "checksum %016llx; this game's has %zu and %016llx",
                  static_cast<unsigned long long>(head.build), build.files.size(),
                  static_cast<unsigned long long>(here));
    err << "--replay: \"" << opt.replay
        << "\" was recorded with another build (build list or scenes): its build list has "
        << head.scenes << " build indices and " << sums << "\n";
    return 2;
  }
  opt.seed = head.seed;
  opt.seedSet = true;
  opt.width = head.width;
  opt.height = head.height;
  opt.scene = std::to_string(head.scene);
  opt.offline = head.offline;
  opt.ads = AdSandboxSettings{};
  opt.adOptions = head.ads;
  for (const std::string& a : head.ads)
    if (!ParseAdOption(a, opt.ads, error)) {
      err << "--replay: \"" << opt.replay << "\": " << error << "\n";
      return 2;
    }
  return -1;
}

// The autoplay player, and the pointer's tap for the recorder and the replay.
int Session::Parts::StartPlayers(int start) {
  if (opt.autoplay) {
    autoplay = std::make_unique<Autoplay>(ads.get());
    autoplay->onLine = [this](const std::string& line) { out << line << "\n" << std::flush; };
  }
  tap.Install(world->pointer(), ads.get());
  // The sandbox lays its buttons out for the screen it last drew on; headless it draws on none,
  // and the player's taps on an ad's close button must land where the sandbox looks for them.
  ads->SetScreenSize(world->screenSize);
  gated = !opt.headless && (autoplay || replay);
  if (gated) tap.KeepWindowInputOut();
  if (!opt.record.empty()) {
    RecordingHead head;
    head.scenes = static_cast<int>(build.files.size());
    head.build = BuildChecksum(assets, build);
    head.seed = seed;
    head.width = static_cast<int>(world->screenSize.x);
    head.height = static_cast<int>(world->screenSize.y);
    head.scene = start;
    head.offline = opt.offline;
    head.ads = opt.adOptions;
    std::string error;
    if (!recorder.Open(opt.record, head, error)) {
      err << "--record: " << error << "\n";
      return 2;
    }
    tap.recorder = &recorder;
  }
  return -1;
}

bool Session::Parts::Frame() {
  if (StopSignal() != 0) return false;
  if (opt.seconds >= 0 && world->clock().gameTime + 1e-9 >= opt.seconds) return false;
  if (display && !opt.headless && !display->PollEvents(*world)) return false;
  if (!platform.assetsArrived()) platform.SetAssetsArrived(AssetFilesArrived());
  if (gated) tap.Mark(world->pointer());
  float replayDt = 0, replayRealDt = 0;
  if (replay && !replay->Next(*world, replayDt, replayRealDt)) return false;
  if (scripted && !script.Tick(*world)) return false;
  if (monkey) {
    // What the monkey opens through a rate button is recorded, never sent to the system's
    // browser (the window hooks the platform as it polls).
    platform.onOpenUrl = nullptr;
    monkey->Tick(*world);
  }
  if (autoplay) {
    platform.onOpenUrl = nullptr;  // as for the monkey: never the system's browser
    autoplay->Tick(*world);
    if (autoplay->over()) return false;
  }
  // The sound device opens as the second frame starts, once the first is on screen (in the
  // browser a frame shows only after the page has handed control back): opening it may take a
  // while, and a child sees the game at once.
  if (soundWanted && !firstFrame) OpenSound();
  // Headless, and the autoplay player everywhere (so that it plays the same in a window), step
  // 1/60 s a frame; a replay steps as recorded; a window otherwise on real time.
  float dt = 1.0f / 60, realDt = dt;
  if (replay) {
    dt = replayDt;
    realDt = replayRealDt;
  } else if (!opt.headless && !autoplay) {
    const auto now = std::chrono::steady_clock::now();
    const double real = std::chrono::duration<double>(now - last).count();
    last = now;
    // Long stalls (a dragged window, a debugger) must not make the game jump ahead.
    const double frame = real < 1.0 / 240 ? 1.0 / 240 : real > 0.1 ? 0.1 : real;
    dt = static_cast<float>(frame);
    realDt = static_cast<float>(real);
  }
  world->Frame(dt, realDt);
  if (firstFrame) MarkStartup("first frame stepped");
  recorder.EndFrame(dt, realDt, world->screenSize);
  tap.EndFrame();
  if (!opt.headless) {
    display->Draw(*world);
    if (firstFrame) MarkStartup("first frame drawn");
  }
  firstFrame = false;
  return !platform.quitRequested();
}

// The sound device opens once the first frame is on screen: a child sees the game at once,
// and a missing or slow device never holds the picture back. What the first frame started
// playing is picked up as the sound comes on.
void Session::Parts::OpenSound() {
  soundWanted = false;
  std::string soundError;
  audio = CreateAudio(log, soundError);  // null, with one log line, without a device
  display->SetAudio(audio.get());
  if (audio) audio->OnSceneLoaded(*world);
  last = std::chrono::steady_clock::now();  // the opening is not game time
}

int Session::Parts::Finish() {
  if (logFile.is_open()) logFile.flush();
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", world->clock().gameTime);
  if (monkey) {
    // What to quote when a seed is to be run again, and whether the game cut the play short.
    out << "monkey " << opt.monkey << ": " << monkey->gestures() << " gestures ("
        << monkey->events() << " input events) in " << seconds << " s of game time"
        << (platform.quitRequested() ? ", until the game quit" : "") << "\n";
  }
  recorder.Close();
  if (replay)
    out << "replay: " << replay->frames() << " frames, " << seconds << " s of game time"
        << (replay->ended() ? "" : " (the recording has no end line: its run did not end normally)")
        << "\n";
  const bool autoplayFailed = autoplay && !FinishAutoplay(seconds);
  if (!script.error().empty()) {
    err << script.error() << "\n";
    return 1;
  }
  if (const int signal = StopSignal(); signal != 0) {
    err << "spudworks: stopped by " << (signal == SIGINT ? "SIGINT" : "SIGTERM") << " at "
        << seconds << " s of game time\n";
    err.flush();
    out.flush();
    return 128 + signal;
  }
  if (!opt.screenshot.empty()) {
    if (!display) {
      err << "--screenshot: no display: " << displayError << "\n";
      return 2;
    }
    std::string e;
    display->Draw(*world);
    if (!display->SavePng(*world, opt.screenshot, e)) {
      err << "--screenshot: " << e << "\n";
      return 2;
    }
  }
  // A scene that could not be loaded during the run fails it, though the game went on.
  if (const int failed = world->sceneLoadFailures(); failed > 0) {
    err << failed << (failed == 1 ? " scene load" : " scene loads")
        << " failed during the run (see the error lines above)\n";
    return 2;
  }
  return autoplayFailed ? 1 : 0;
}

// The player's verdict and its report file; false when it could not finish the game.
bool Session::Parts::FinishAutoplay(const char* seconds) {
  autoplay->End(*world);
  std::string failure = autoplay->failure();
  if (failure.empty() && platform.quitRequested())
    failure =
        "autoplay: the game quit in " + world->sceneName() + " at " + seconds + " s of game time";
  if (!opt.autoplayReport.empty()) {
    std::ofstream report(opt.autoplayReport);
    report << autoplay->Json(seed, world->screenSize);
    if (!report) err << "--autoplay-report: cannot write \"" << opt.autoplayReport << "\"\n";
  }
  if (!failure.empty()) {
    err << failure << "\n";
    return false;
  }
  if (autoplay->finished())
    out << "autoplay: played the game through in " << seconds << " s of game time\n";
  else
    out << "autoplay: stopped at " << seconds << " s of game time, before the end\n";
  return true;
}

int Run(const Options& options, std::ostream& out, std::ostream& err) {
  Session session(options, out, err);
  if (const int code = session.Start(); code >= 0) return code;
  CatchStopSignals();
  while (session.Frame()) {
  }
  return session.Finish();
}

}  // namespace spud
