/*
 * Writes a run as plain text, one line a frame, and plays such a text back into a world's pointer.
 * While recording, PointerTap sees each event as it is dispatched and hands it to Recorder::Note,
 * which gathers words that EndFrame then writes behind the frame's time steps. Recorder::Open
 * comes first and Close last, since the head and the end line frame the rest. Replay::Read checks
 * the whole file before any frame is played; after that, each Next sets the screen size and queues
 * one frame's input. Writer and reader share the order of the head lines and of the words in a
 * frame, so a change to one needs the same change in the other.
 */
#include "app/recording.hpp"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "ads/sandbox_ads.hpp"
#include "app/script.hpp"
#include "engine/world.hpp"

namespace spud {

namespace {

// Replay::Read compares the whole first line with this, so a recording with any other first line
// is refused before its head is looked at.
constexpr const char* kMagic = "spudworks recording 1";

// FNV-1a, 64 bits.
struct Fnv {
  std::uint64_t h = 1469598103934665603ull;
  // The length goes in after the bytes so that the cut between two pieces counts: "ab" then "c"
  // feeds in other bytes than "a" then "bc".
  void Add(const std::string& bytes) {
    for (const unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    for (int i = 0; i < 8; ++i) h = (h ^ ((bytes.size() >> (8 * i)) & 0xff)) * 1099511628211ull;
  }
};

// A file's bytes; empty when it cannot be read.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A float as text that reads back as the same float.
std::string Exact(float v) {
  char buf[32];
  // Nine significant digits tell any two floats apart: 0.1f is written as 0.100000001 and becomes
  // the same float again when ReadFrame casts the double it read.
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

// Pads with zeros to 16 lower-case digits, because Replay::Read takes a checksum of exactly that
// form: 255 becomes 00000000000000ff.
std::string Hex(std::uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// The words of a line, split at single spaces.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  // Extraction skips any run of white space, so doubled spaces give no empty words and a blank
  // line gives an empty list.
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// A whole number from `lo` to `hi` written in plain decimal.
bool Whole(const std::string& text, double lo, double hi, double& out) {
  // The floor test turns away 1.5 but lets 1e3 through as 1000. `out` is already written when the
  // range or the floor test fails, so callers use it only after true.
  return ReadDecimal(text, out) && out >= lo && out <= hi && out == std::floor(out);
}

// Reads a recording's text line by line, noting the line of the first fault.
class Reader {
 public:
  Reader(const std::string& text, const std::string& path) : in_(text), path_(path) {}
  bool Next(std::string& line) {
    if (!std::getline(in_, line)) return false;
    // Counted only when a line was read, so a fault found at the end of the text is reported at
    // the last line there was.
    ++number_;
    // Lines that end in CR LF lose the CR here; otherwise the whole-line comparisons with the
    // first line and "frames" would fail.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }
  // The result is false in every case, so that a caller can set the error and leave in one return
  // statement.
  bool Fail(std::string& error, const std::string& what) const {
    error = "\"" + path_ + "\" line " + std::to_string(number_) + ": " + what;
    return false;
  }

 private:
  std::istringstream in_;
  std::string path_;
  int number_ = 0;
};

// Reads one frame line: "f DT REAL" and its input words.
bool ReadFrame(const std::vector<std::string>& w, RecordedFrame& f, std::string& what) {
  auto bad = [&what](const std::string& why) {
    what = why;
    return false;
  };
  double dt = 0, real = 0;
  if (w.size() < 3 || w[0] != "f") return bad("expected a frame line \"f DT REAL ...\"");
  if (!ReadDecimal(w[1], dt) || !(dt > 0) || dt > 1)
    return bad("the time step must be a number of seconds above 0, at most 1, not \"" + w[1] +
               "\"");
  if (!ReadDecimal(w[2], real) || real < 0 || real > 86400)
    return bad("the real time step must be from 0 to 86400 seconds, not \"" + w[2] + "\"");
  f.dt = static_cast<float>(dt);
  f.realDt = static_cast<float>(real);
  auto point = [&](std::size_t at, Vec2& p) {
    double x = 0, y = 0;
    // Both coordinates must be there before either is read: in "f 0.02 0.02 press 10" the list has
    // 5 words and `at` is 4, so the press is refused.
    if (at + 1 >= w.size()) return false;
    if (!ReadDecimal(w[at], x) || !ReadDecimal(w[at + 1], y)) return false;
    if (std::fabs(x) > 1e6 || std::fabs(y) > 1e6) return false;
    p = {static_cast<float>(x), static_cast<float>(y)};
    return true;
  };
  // At the top of each round `i` stands on an input word, and each branch steps over that word and
  // its numbers: with "press 10 20 release" it goes from 3 to 6 and then to 7.
  for (std::size_t i = 3; i < w.size();) {
    const std::string& word = w[i];
    if (word == "press" || word == "move") {
      PointerEvent e{word == "press" ? PointerEvent::Press : PointerEvent::Move, {}};
      if (!point(i + 1, e.screen))
        return bad("\"" + word + "\" needs two pixel coordinates from -1000000 to 1000000");
      f.events.push_back(e);
      i += 3;
    } else if (word == "release" || word == "back") {
      f.events.push_back({word == "release" ? PointerEvent::Release : PointerEvent::Back, {}});
      i += 1;
    } else if (word == "size") {
      double width = 0, height = 0;
      if (i + 2 >= w.size() || !Whole(w[i + 1], 1, 65536, width) ||
          !Whole(w[i + 2], 1, 65536, height))
        return bad("\"size\" needs a width and a height in whole pixels from 1 to 65536");
      // Replay::Next sets the size before it queues any of the frame's events, so a size in the
      // middle of the input could not be played in its place.
      if (!f.events.empty()) return bad("\"size\" comes before the frame's input");
      f.size = Vec2{static_cast<float>(width), static_cast<float>(height)};
      i += 3;
    } else {
      return bad("unknown input \"" + word + "\"");
    }
  }
  return true;
}

}  // namespace

// File names are hashed along with contents, so renaming or reordering scenes changes the sum. An
// empty name adds no contents but still adds its length, which keeps a gap in the list part of the
// sum.
std::uint64_t BuildChecksum(const std::string& assets, const BuildList& build) {
  Fnv f;
  f.Add(Contents(assets + "/scenes/build.json"));
  for (const std::string& file : build.files) {
    f.Add(file);
    if (!file.empty()) f.Add(Contents(assets + "/" + file));
  }
  return f.h;
}

// ---- Recorder ----

bool Recorder::Open(const std::string& path, const RecordingHead& head, std::string& error) {
  out_.open(path, std::ios::binary | std::ios::trunc);
  if (!out_) {
    error = "cannot write \"" + path + "\"";
    return false;
  }
  // Replay::Read asks for these lines by name in just this order, with the "ads" lines after them
  // and "frames" closing the head.
  out_ << kMagic << "\n"
       << "build " << head.scenes << " " << Hex(head.build) << "\n"
       << "seed " << head.seed << "\n"
       << "size " << head.width << " " << head.height << "\n"
       << "scene " << head.scene << "\n"
       << "offline " << (head.offline ? "yes" : "no") << "\n";
  for (const std::string& a : head.ads) out_ << "ads " << a << "\n";
  out_ << "frames\n";
  out_.flush();
  // EndFrame writes a size only when it differs from this one. Replay::Read starts from the same
  // head size, so both sides agree on the first frame without a "size" word.
  size_ = {static_cast<float>(head.width), static_cast<float>(head.height)};
  return true;
}

// Each event starts with a space because EndFrame puts the gathered text straight behind the
// numbers of the frame line.
void Recorder::Note(const PointerEvent& e) {
  switch (e.kind) {
    case PointerEvent::Press:
      line_ += " press " + Exact(e.screen.x) + " " + Exact(e.screen.y);
      break;
    case PointerEvent::Move:
      line_ += " move " + Exact(e.screen.x) + " " + Exact(e.screen.y);
      break;
    case PointerEvent::Release:
      line_ += " release";
      break;
    case PointerEvent::Back:
      line_ += " back";
      break;
  }
}

void Recorder::EndFrame(float dt, float realDt, Vec2 screen) {
  if (!out_.is_open()) return;
  out_ << "f " << Exact(dt) << " " << Exact(realDt);
  // The new size goes out ahead of the gathered events, as ReadFrame refuses a size that follows
  // input.
  if (!(screen == size_)) {
    out_ << " size " << Exact(screen.x) << " " << Exact(screen.y);
    size_ = screen;
  }
  // Every line goes out at once: a run that crashes leaves its frames up to the crash.
  out_ << line_ << "\n" << std::flush;
  line_.clear();
  ++frames_;
}

// The count lets Replay::Read tell a finished recording from one cut short. A second call finds
// the file closed and writes nothing.
void Recorder::Close() {
  if (!out_.is_open()) return;
  out_ << "end " << frames_ << "\n";
  out_.close();
}

// ---- Replay ----

bool Replay::Read(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read \"" + path + "\"";
    return false;
  }
  in.seekg(0, std::ios::end);
  const auto bytes = in.tellg();
  // The size is checked before the contents are loaded into memory. A negative position means that
  // the stream could not tell its end.
  if (bytes < 0 || static_cast<std::size_t>(bytes) > kMaxFileBytes) {
    error = "\"" + path + "\" is not a recording file of at most 1 GiB";
    return false;
  }
  in.seekg(0);
  std::stringstream ss;
  ss << in.rdbuf();
  Reader r(ss.str(), path);
  std::string line;
  if (!r.Next(line) || line != kMagic)
    return r.Fail(error, "not a spudworks recording (the first line must be \"" +
                             std::string(kMagic) + "\")");

  // The head, line by line in its order.
  double v = 0, w = 0;
  // On success words[0] is the field's name, so the values start at words[1]; on failure the error
  // already names the line.
  auto field = [&](const char* name, std::vector<std::string>& words) {
    if (!r.Next(line))
      return r.Fail(error, std::string("the recording ends before its \"") + name + "\" line");
    words = Words(line);
    if (words.empty() || words[0] != name)
      return r.Fail(error, std::string("expected the \"") + name + "\" line, not \"" + line + "\"");
    return true;
  };
  std::vector<std::string> words;
  if (!field("build", words)) return false;
  // Up to 1001 build indices go with the "scene" line's range of 0 to 1000. The digits are checked
  // here so that std::stoull has nothing to throw on: 16 hex digits just fill 64 bits.
  if (words.size() != 3 || !Whole(words[1], 1, 1001, v) || words[2].size() != 16 ||
      words[2].find_first_not_of("0123456789abcdef") != std::string::npos)
    return r.Fail(error, "\"build\" needs the number of build indices and 16 hex digits");
  head_.scenes = static_cast<int>(v);
  head_.build = std::stoull(words[2], nullptr, 16);
  if (!field("seed", words)) return false;
  if (words.size() != 2 || !Whole(words[1], 0, 4294967295.0, v))
    return r.Fail(error, "\"seed\" needs a whole number from 0 to 4294967295");
  head_.seed = static_cast<std::uint32_t>(v);
  if (!field("size", words)) return false;
  if (words.size() != 3 || !Whole(words[1], 16, 8192, v) || !Whole(words[2], 16, 8192, w))
    return r.Fail(error, "\"size\" needs a width and a height from 16 to 8192 pixels");
  head_.width = static_cast<int>(v);
  head_.height = static_cast<int>(w);
  size_ = {static_cast<float>(head_.width), static_cast<float>(head_.height)};
  if (!field("scene", words)) return false;
  if (words.size() != 2 || !Whole(words[1], 0, 1000, v))
    return r.Fail(error, "\"scene\" needs a build index from 0 to 1000");
  head_.scene = static_cast<int>(v);
  if (!field("offline", words)) return false;
  if (words.size() != 2 || (words[1] != "yes" && words[1] != "no"))
    return r.Fail(error, "\"offline\" needs yes or no");
  head_.offline = words[1] == "yes";
  while (true) {
    if (!r.Next(line)) return r.Fail(error, "the recording ends before its \"frames\" line");
    if (line == "frames") break;
    // The option as given, spaces and all (a file name may hold them).
    if (line.rfind("ads --ads-", 0) != 0)
      return r.Fail(error,
                    "expected an \"ads --ads-...\" line or \"frames\", not \"" + line + "\"");
    // Cuts off the four characters of "ads " and keeps the option from its "--ads-" on.
    head_.ads.push_back(line.substr(4));
  }

  // The frames, then the end line with their number.
  while (r.Next(line)) {
    words = Words(line);
    if (!words.empty() && words[0] == "end") {
      // The count must match the frames read so far, so a line lost from the middle of the file is
      // noticed.
      if (words.size() != 2 || !Whole(words[1], 0, 1e15, v) ||
          static_cast<std::size_t>(v) != frames_.size())
        return r.Fail(error, "the end line must give the number of frames, " +
                                 std::to_string(frames_.size()) + ", not \"" + line + "\"");
      ended_ = true;
      if (r.Next(line)) return r.Fail(error, "nothing may follow the end line");
      break;
    }
    RecordedFrame f;
    std::string what;
    if (!ReadFrame(words, f, what)) return r.Fail(error, what);
    frames_.push_back(std::move(f));
  }
  // Text that runs out without an end line is accepted too, and `ended_` then stays false for the
  // caller to see.
  return true;
}

// Once the frames are used up it returns false and leaves `dt`, `realDt` and the world as they
// were.
bool Replay::Next(World& world, float& dt, float& realDt) {
  if (next_ >= frames_.size()) return false;
  const RecordedFrame& f = frames_[next_++];
  // A window takes its size anew from the window every frame; the recording's wins.
  if (f.size) size_ = *f.size;
  world.screenSize = size_;
  Pointer& pointer = world.pointer();
  for (const PointerEvent& e : f.events) {
    switch (e.kind) {
      case PointerEvent::Press:
        pointer.Press(e.screen);
        break;
      case PointerEvent::Move:
        pointer.MoveTo(e.screen);
        break;
      case PointerEvent::Release:
        pointer.Release();
        break;
      case PointerEvent::Back:
        pointer.Back();
        break;
    }
  }
  dt = f.dt;
  realDt = f.realDt;
  return true;
}

// ---- PointerTap ----

void PointerTap::Install(Pointer& pointer, AdSandbox* ads) {
  ads_ = ads;
  // The interceptor holds a pointer to this tap, so the tap must stay at its address for as long
  // as the pointer may dispatch events.
  pointer.SetInterceptor([this](const PointerEvent& e) { return See(e); });
}

// The marker is a move to NaN, which no finite position can be mistaken for. It travels through
// the pointer like other input, so it parts what came before it from what follows.
void PointerTap::Mark(Pointer& pointer) {
  const float nan = std::nanf("");
  pointer.MoveTo({nan, nan});
}

bool PointerTap::See(const PointerEvent& e) {
  const bool marker = e.kind == PointerEvent::Move && std::isnan(e.screen.x);
  if (marker) {
    // Opens the way for the rest of the frame, until EndFrame shuts it again for a gated tap.
    // Returning here keeps the marker from the recorder, the ads and the game.
    passing_ = true;
    return true;
  }
  if (!passing_) return true;  // window input while the driver plays: kept from the game
  // Noted before the ad sandbox may take the event, so that touches on an ad are in the recording
  // and reach the ad again in a replay.
  if (recorder) recorder->Note(e);
  return ads_ ? ads_->HandlePointer(e) : false;
}

}  // namespace spud
