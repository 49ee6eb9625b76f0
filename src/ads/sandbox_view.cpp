// The sandbox networks on screen: where banners, full-screen ads and forms go, how they are
// drawn (sample creatives in friendly colours, each marked "Sample ad"), and the pointer
// events they take from the game.
#include <algorithm>
#include <cmath>

#include "ads/sandbox_state.hpp"
#include "engine/pointer.hpp"

namespace spud {

namespace {

// Pixels per layout unit, taken from the height alone. A 1280x720 screen gives 2, so it is 640
// units wide; a wider screen adds horizontal room without making anything larger.
float Unit(Vec2 screen) {
  return screen.y / 360.0f;
}

const Color kInk{0.2f, 0.16f, 0.22f, 1};
const Color kWhite{1, 1, 1, 1};
const Color kBadge{0.42f, 0.24f, 0.62f, 1};
const Color kPotato{0.86f, 0.66f, 0.36f, 1};
const Color kPalette[] = {{1.0f, 0.88f, 0.42f, 1},
                          {0.62f, 0.88f, 0.74f, 1},
                          {0.62f, 0.8f, 0.98f, 1},
                          {1.0f, 0.74f, 0.62f, 1}};

// The cast to unsigned keeps the index inside the palette even for a negative number: -1 becomes
// 4294967295, and modulo 4 that is 3.
Color Creative(int n) {
  return kPalette[static_cast<unsigned>(n) % 4];
}

// Text is laid out from an estimate of its width (the canvas cannot measure it).
float TextWidth(const std::string& text, float height) {
  // Half the text height per byte: "Sample ad" has 9 bytes, so at height 10 it counts as 45 wide.
  // Characters that take several bytes in UTF-8 are counted once per byte and push centred text to
  // the left.
  return static_cast<float>(text.size()) * height * 0.5f;
}

void CenteredText(Canvas& c, const std::string& text, float cx, float y, float h, Color color) {
  c.Text(text, cx - TextWidth(text, h) / 2, y, h, color);
}

void Badge(Canvas& c, float x, float y, float h) {
  const float th = h * 0.7f;
  // The text is 0.7 of the badge height, with 0.3 of the height as padding on each side. The
  // factor 1.15 leaves slack in case the real text is wider than the estimate. For h = 20 the text
  // height is 14, the estimate 63 and the badge 72.45 + 12 = 84.45 wide.
  c.FillRect(x, y, TextWidth("Sample ad", th) * 1.15f + h * 0.6f, h, kBadge, h * 0.3f);
  c.Text("Sample ad", x + h * 0.3f, y + (h - th) / 2, th, kWhite);
}

// A smiling potato, the sandbox's own art.
void Potato(Canvas& c, float x, float y, float w, float h) {
  c.FillRect(x, y, w, h, kPotato, std::min(w, h) / 2);
  const float eye = h * 0.12f;
  c.FillRect(x + w * 0.32f, y + h * 0.3f, eye, eye, kInk, eye / 2);
  c.FillRect(x + w * 0.6f, y + h * 0.3f, eye, eye, kInk, eye / 2);
  const Color cheek{1.0f, 0.55f, 0.55f, 0.8f};
  c.FillRect(x + w * 0.18f, y + h * 0.5f, eye * 1.3f, eye * 0.8f, cheek, eye * 0.4f);
  // Mirrors the left cheek: its own width is subtracted so that it ends at 0.82 of the body, as
  // the left one starts at 0.18.
  c.FillRect(x + w * 0.82f - eye * 1.3f, y + h * 0.5f, eye * 1.3f, eye * 0.8f, cheek, eye * 0.4f);
  // The smile: dots along the lower half of a circle.
  const float dot = h * 0.07f, r = w * 0.16f, cx = x + w * 0.5f, cy = y + h * 0.5f;
  for (int i = 0; i <= 6; ++i) {
    // The angle runs from 0.5 to 2.64, which add up to about pi, so the smile is symmetric and dot
    // 3 sits at 1.57, straight below the centre. With y pointing down, a positive sine is lower on
    // the screen.
    const float a = 0.5f + 2.14f * static_cast<float>(i) / 6;  // radians, below the centre
    c.FillRect(cx + r * std::cos(a) - dot / 2, cy + r * std::sin(a) - dot / 2, dot, dot, kInk,
               dot / 2);
  }
}

// A few chips scattered around the potato of a full-screen ad.
void Chips(Canvas& c, float cx, float cy, float u) {
  const Color chip{1.0f, 0.82f, 0.3f, 1};
  // Offsets of the chip centres from (cx, cy) in layout units; the 11 and 7 taken off below are
  // half of a chip's 22 by 14.
  const float spots[][2] = {{-150, -30}, {-120, 40}, {125, -40}, {150, 30}, {-170, 5}, {175, -5}};
  for (auto& s : spots)
    c.FillRect(cx + s[0] * u - 11 * u, cy + s[1] * u - 7 * u, 22 * u, 14 * u, chip, 7 * u);
}

const char* PositionName(AdPosition p) {
  switch (p) {
    case AdPosition::Top:
      return "top";
    case AdPosition::Bottom:
      return "bottom";
    case AdPosition::TopLeft:
      return "top-left";
    case AdPosition::TopRight:
      return "top-right";
    case AdPosition::BottomLeft:
      return "bottom-left";
    case AdPosition::BottomRight:
      return "bottom-right";
    case AdPosition::Center:
      return "centre";
  }
  return "?";
}

// The centred card that the form is drawn on and both answer buttons are placed from, so moving it
// moves what is seen and what can be tapped together. At 1280x720 it is 840x600 pixels at (220,
// 60).
AdRect ConsentCard(Vec2 screen) {
  const float u = Unit(screen);
  return {(screen.x - 420 * u) / 2, (screen.y - 300 * u) / 2, 420 * u, 300 * u};
}

}  // namespace

// ---- Layout ----

AdRect SandboxBannerRect(AdSize size, AdPosition position, Vec2 screen) {
  // Both the drawing and the hit test take their rectangle from here, so a banner is tapped
  // exactly where it is seen. A full-width banner at the bottom of 1280x720 is 1280x64 at (0,
  // 656).
  const float u = Unit(screen);
  // The full-width banner is 32 units high on a screen 360 units high (landscape).
  const float w = size.fullWidth ? screen.x : static_cast<float>(size.width) * u;
  const float h = size.fullWidth ? 32 * u : static_cast<float>(size.height) * u;
  // Starts centred on both axes; each case then overrides just the axes it pins to an edge, so Top
  // and Bottom stay centred horizontally.
  float x = (screen.x - w) / 2, y = (screen.y - h) / 2;
  switch (position) {
    case AdPosition::Top:
      y = 0;
      break;
    case AdPosition::Bottom:
      y = screen.y - h;
      break;
    case AdPosition::TopLeft:
      x = 0, y = 0;
      break;
    case AdPosition::TopRight:
      x = screen.x - w, y = 0;
      break;
    case AdPosition::BottomLeft:
      x = 0, y = screen.y - h;
      break;
    case AdPosition::BottomRight:
      x = screen.x - w, y = screen.y - h;
      break;
    case AdPosition::Center:
      break;
  }
  return {x, y, w, h};
}

AdRect SandboxCloseButton(Vec2 screen) {
  const float u = Unit(screen);
  // The 52 units are the 38 of the button plus a right margin of 14, the same as the top margin.
  // At 1280x720 this is a 76 pixel square at (1176, 28).
  return {screen.x - 52 * u, 14 * u, 38 * u, 38 * u};
}

AdRect SandboxConsentYes(Vec2 screen) {
  const float u = Unit(screen);
  const AdRect card = ConsentCard(screen);
  return {card.x + 28 * u, card.y + card.h - 64 * u, 172 * u, 44 * u};
}

AdRect SandboxConsentNo(Vec2 screen) {
  const float u = Unit(screen);
  const AdRect card = ConsentCard(screen);
  // The mirror image of the yes button: 200 is the width of 172 plus the inset of 28. Across the
  // card, yes covers units 28 to 200 and no covers 220 to 392, so the two never overlap.
  return {card.x + card.w - 200 * u, card.y + card.h - 64 * u, 172 * u, 44 * u};
}

// ---- Drawing ----

namespace {

void DrawBanner(Canvas& c, const SandboxBanner& b, Vec2 screen) {
  const AdRect r = SandboxBannerRect(b.size, b.position, screen);
  const float u = Unit(screen);
  c.FillRect(r.x, r.y, r.w, r.h, Creative(b.creative), 6 * u);
  // The medium rectangle is laid out in screen units for its own fixed shape, while the strip
  // below uses fractions of its height so that it fits any banner height.
  if (b.mrec()) {
    Badge(c, r.x + 10 * u, r.y + 10 * u, 18 * u);
    CenteredText(c, "Crunchy sample chips!", r.x + r.w / 2, r.y + 42 * u, 22 * u, kInk);
    Potato(c, r.x + r.w / 2 - 60 * u, r.y + 82 * u, 120 * u, 90 * u);
    CenteredText(c, "Medium rectangle from the sandbox", r.x + r.w / 2, r.y + 196 * u, 12 * u,
                 kInk);
    CenteredText(c, b.unit, r.x + r.w / 2, r.y + 216 * u, 10 * u, kInk);
    return;
  }
  const float h = r.h;
  Badge(c, r.x + 0.14f * h, r.y + 0.1f * h, 0.28f * h);
  c.Text("Crunchy sample chips!", r.x + 0.14f * h, r.y + 0.44f * h, 0.34f * h, kInk);
  // The potato ends 0.14 of the height before the right edge (1.1 - 0.96), matching the margin on
  // the left.
  Potato(c, r.x + r.w - 1.1f * h, r.y + 0.12f * h, 0.96f * h, 0.76f * h);
}

std::string Headline(const SandboxShowing& s) {
  // Tested before the kind, because the secondary network's ads use the same kind names but get
  // their own headlines.
  if (s.secondary)
    return s.rewarded ? "A prize video from the second network"
                      : "A sample from the second network";
  if (s.kind == "rewarded") return "Watch to win a prize!";
  if (s.kind == "app-open") return "Welcome back to the farm!";
  return "Crunchy sample chips!";
}

// Draws from the queue's clock and changes no state, so the countdowns follow the time since the
// ad started however often frames are drawn.
void DrawFullScreen(const AdSandbox::State& s, Canvas& c, Vec2 screen) {
  const SandboxShowing& show = s.showing;
  const float u = Unit(screen);
  const float cx = screen.x / 2;
  c.FillRect(0, 0, screen.x, screen.y, Creative(show.creative));
  Badge(c, 16 * u, 16 * u, 24 * u);
  CenteredText(c, Headline(show), cx, 64 * u, 30 * u, kInk);
  Chips(c, cx, 175 * u, u);
  Potato(c, cx - 75 * u, 120 * u, 150 * u, 110 * u);
  const std::string what =
      std::string(show.secondary ? "Second network " : "") + show.kind + " - " + show.unit;
  CenteredText(c, what, cx, 248 * u, 13 * u, kInk);
  if (show.rewarded) {
    // Rounded up so that the count never shows 0 while time is left: started at 10 and drawn at
    // 12.5, a rewarded ad has 3.5 seconds to go and reads "Prize in 4 s". This is text only; no
    // reward is given here.
    const double left = show.since + s.WatchSeconds() - s.queue.now();
    const std::string reward =
        left > 0 ? "Prize in " + std::to_string(static_cast<int>(std::ceil(left))) + " s"
                 : "Prize earned!";
    CenteredText(c, reward, cx, 276 * u, 16 * u, kInk);
  }
  const bool children = s.configuration.tagForChildDirectedTreatment;
  CenteredText(c,
               children ? "Sample ad for children - never chosen from personal data" : "Sample ad",
               cx, 326 * u, 11 * u, kInk);
  const AdRect close = SandboxCloseButton(screen);
  // The same test decides in HitTest whether the button reacts, so the X appears just when a tap
  // on it can work.
  if (s.CloseAvailable()) {
    c.FillRect(close.x, close.y, close.w, close.h, kWhite, close.w / 2);
    CenteredText(c, "X", close.x + close.w / 2, close.y + close.h * 0.22f, close.h * 0.56f, kInk);
    // Seen between 3 seconds, when closing becomes possible, and 6 seconds, when a rewarded ad
    // counts as watched.
    if (show.rewarded && !s.Watched())
      c.Text("Skip", close.x - 48 * u, close.y + close.h * 0.25f, close.h * 0.5f, kInk);
  } else {
    const int wait = static_cast<int>(std::ceil(show.since + 3.0 - s.queue.now()));
    c.FillRect(close.x, close.y, close.w, close.h, Color{1, 1, 1, 0.5f}, close.w / 2);
    CenteredText(c, std::to_string(std::max(1, wait)), close.x + close.w / 2,
                 close.y + close.h * 0.22f, close.h * 0.56f, kInk);
  }
}

void DrawConsentForm(Canvas& c, Vec2 screen) {
  const float u = Unit(screen);
  c.FillRect(0, 0, screen.x, screen.y, Color{0, 0, 0, 0.55f});
  const AdRect card = ConsentCard(screen);
  c.FillRect(card.x, card.y, card.w, card.h, kWhite, 16 * u);
  const float cx = card.x + card.w / 2;
  CenteredText(c, "A question for a grown-up", cx, card.y + 20 * u, 22 * u, kInk);
  static const char* lines[] = {
      "This game is free because it shows ads.",
      "May our ad partners show ads while your child plays?",
      "Every ad request says that the player is a child,",
      "so ads are never chosen from personal information.",
      "If you say no, the game works the same, without ads.",
      "To change it later, tap the lock in the game's menu.",
  };
  // Six lines, 22 units apart, put the last at 172 units, and the buttons start at 236. Up to two
  // more lines fit; a ninth would run into the buttons.
  float y = card.y + 62 * u;
  for (const char* line : lines) {
    c.Text(line, card.x + 26 * u, y, 12 * u, kInk);
    y += 22 * u;
  }
  const AdRect yes = SandboxConsentYes(screen), no = SandboxConsentNo(screen);
  c.FillRect(yes.x, yes.y, yes.w, yes.h, Color{0.3f, 0.7f, 0.42f, 1}, 12 * u);
  CenteredText(c, "Yes, that's fine", yes.x + yes.w / 2, yes.y + 13 * u, 17 * u, kWhite);
  c.FillRect(no.x, no.y, no.w, no.h, Color{0.5f, 0.6f, 0.78f, 1}, 12 * u);
  CenteredText(c, "No, thank you", no.x + no.w / 2, no.y + 13 * u, 17 * u, kWhite);
}

void DrawInspector(const AdSandbox::State& s, Canvas& c, Vec2 screen) {
  const float u = Unit(screen);
  c.FillRect(0, 0, screen.x, screen.y, Color{0.14f, 0.14f, 0.2f, 0.94f});
  auto yes = [](bool b) { return std::string(b ? "yes" : "no"); };
  std::string devices;
  for (auto& d : s.configuration.testDeviceIds)
    devices += (devices.empty() ? "" : ", ") + (d.empty() ? std::string("(empty)") : d);
  int banners = 0;
  // Hidden banners count here too, unlike in Draw and Describe, which also ask for visible.
  for (auto& b : s.banners)
    if (b->view && b->loaded) ++banners;
  // The consent shown is this run's status if there is one, else the answer kept from an earlier
  // run, else Unknown. A negative secondary consent means that the entry was never set.
  const std::string lines[] = {
      "Ad inspector (sandbox networks)",
      "Primary network: " + std::string(s.primaryInitialized ? "ready" : "not started"),
      "Directed at children: " + yes(s.configuration.tagForChildDirectedTreatment) +
          "   Under the age of consent: " + yes(s.configuration.tagForUnderAgeOfConsent),
      "Test devices: " + devices,
      "Secondary network: " +
          std::string(s.secondaryInit == AdSandbox::State::SecondaryInit::Done ? "ready"
                                                                               : "not started") +
          "   Test mode: " + yes(s.secondaryTestMode),
      "Consent: " +
          std::string(
              ConsentStatusName(s.status.value_or(s.kept.value_or(ConsentStatus::Unknown)))) +
          "   Secondary consent entry: " +
          (s.secondaryConsent < 0 ? std::string("not set") : yes(s.secondaryConsent == 1)),
      "Banner views loaded: " + std::to_string(banners),
  };
  float y = 24 * u;
  bool first = true;
  for (auto& line : lines) {
    c.Text(line, 24 * u, y, first ? 20 * u : 13 * u, kWhite);
    y += first ? 40 * u : 26 * u;
    first = false;
  }
  const AdRect close = SandboxCloseButton(screen);
  c.FillRect(close.x, close.y, close.w, close.h, kWhite, close.w / 2);
  CenteredText(c, "X", close.x + close.w / 2, close.y + close.h * 0.22f, close.h * 0.56f, kInk);
}

}  // namespace

void AdSandbox::Draw(Canvas& canvas) {
  const Vec2 screen = canvas.size();
  // Kept for the pointer events that follow, so they are tested against the layout last drawn.
  s_->screen = screen;
  // Painted from back to front: banners, full-screen ad, inspector, consent form. HitTest asks in
  // the opposite order; a new layer has to be added to both.
  for (auto& b : s_->banners)
    if (b->view && b->loaded && b->visible) DrawBanner(canvas, *b, screen);
  if (s_->showing.active) DrawFullScreen(*s_, canvas, screen);
  if (s_->inspector) DrawInspector(*s_, canvas, screen);
  if (s_->consentForm) DrawConsentForm(canvas, screen);
}

// ---- Pointer ----

namespace {

// Finds the topmost thing under a point. Each modal layer returns its own answer without falling
// through, so nothing underneath can be hit, even beside the consent buttons.
SandboxTarget HitTest(const AdSandbox::State& s, Vec2 p) {
  if (s.consentForm) {
    if (SandboxConsentYes(s.screen).Contains(p)) return SandboxTarget::Yes;
    if (SandboxConsentNo(s.screen).Contains(p)) return SandboxTarget::No;
    return SandboxTarget::None;
  }
  if (s.inspector)
    return SandboxCloseButton(s.screen).Contains(p) ? SandboxTarget::Close : SandboxTarget::None;
  if (s.showing.active) {
    // Until closing is possible, a tap on the button's place counts as a tap on the ad itself.
    if (s.CloseAvailable() && SandboxCloseButton(s.screen).Contains(p)) return SandboxTarget::Close;
    return SandboxTarget::AdBody;
  }
  for (auto& b : s.banners)
    if (b->view && b->loaded && b->visible &&
        SandboxBannerRect(b->size, b->position, s.screen).Contains(p))
      return SandboxTarget::Banner;
  return SandboxTarget::None;
}

}  // namespace

void AdSandbox::InterceptPointer(Pointer& pointer) {
  // The interceptor holds a plain pointer to this sandbox, so the pointer must not deliver events
  // after the sandbox is destroyed.
  pointer.SetInterceptor([this](const PointerEvent& e) { return HandlePointer(e); });
}

bool AdSandbox::HandlePointer(const PointerEvent& e) {
  State& s = *s_;
  if (e.kind == PointerEvent::Back) {
    // As on a phone: the back key closes a full-screen ad, and a form or the inspector keeps
    // it from the game.
    if (s.showing.active) {
      // Back does not wait for CloseAvailable, unlike the button on screen.
      s.CloseShowing();
      return true;
    }
    return s.Modal();
  }
  if (e.kind == PointerEvent::Press) {
    s.lastPointer = e.screen;
    const SandboxTarget target = HitTest(s, e.screen);
    // Without a modal layer, a press that misses the banners belongs to the game. With one, even a
    // press that hits nothing is taken, so the game never sees it.
    if (!s.Modal() && target != SandboxTarget::Banner) return false;
    s.pressed = true;
    s.pressTarget = target;
    return true;
  }
  if (e.kind == PointerEvent::Move) {
    s.lastPointer = e.screen;
    // Once a press was taken, its moves are taken too, so the game gets no drag without a
    // beginning.
    return s.pressed || s.Modal();
  }
  // A release goes where its press went: a press the game took before a form or an ad came
  // up is released in the game.
  if (!s.pressed) return false;
  s.pressed = false;
  // Tested at the last press or move position, not at the release event's own, and against what is
  // on screen now.
  const SandboxTarget target = HitTest(s, s.lastPointer);
  // Acts only if press and release hit the same target, so sliding off a button cancels it. A
  // press on the close button's place at 2.9 seconds is AdBody and its release at 3.1 is Close, so
  // nothing happens. The release still counts as taken.
  if (target != s.pressTarget) return true;
  switch (target) {
    case SandboxTarget::Yes:
      s.AnswerConsent(true);
      break;
    case SandboxTarget::No:
      s.AnswerConsent(false);
      break;
    case SandboxTarget::Close:
      // Close stands for two buttons; the inspector goes first because HitTest also puts it in
      // front of the ad.
      if (s.inspector)
        s.inspector = false;
      else
        s.CloseShowing();
      break;
    case SandboxTarget::AdBody:
      if (s.showing.secondary && s.showing.listener) {
        // Listener and placement are copied because the queued call must not depend on s.showing,
        // which may hold another ad by then. The listener is a raw pointer and has to live until
        // the call has run.
        SecondaryShowListener* listener = s.showing.listener;
        const std::string placement = s.showing.unit;
        s.queue.Post(0, [listener, placement] { listener->OnVornikAdsShowClick(placement); });
      }
      break;
    // A tap on a banner is kept from the game but triggers nothing.
    case SandboxTarget::Banner:
    case SandboxTarget::None:
      break;
  }
  return true;
}

// Applies the same conditions as Draw, so the words match the picture. The secondary network's ads
// get a prefix, and "close" appears once the ad can be closed, for example "banner bottom,
// secondary rewarded, close". With nothing on screen the result is empty.
std::string AdSandbox::Describe() const {
  const State& s = *s_;
  std::vector<std::string> parts;
  for (auto& b : s.banners)
    if (b->view && b->loaded && b->visible)
      parts.push_back(b->mrec() ? "mrec" : std::string("banner ") + PositionName(b->position));
  if (s.showing.active) {
    parts.push_back((s.showing.secondary ? "secondary " : "") + s.showing.kind);
    if (s.CloseAvailable()) parts.push_back("close");
  }
  if (s.inspector) parts.push_back("inspector");
  if (s.consentForm) parts.push_back("consent-form");
  std::string out;
  for (auto& p : parts) out += (out.empty() ? "" : ", ") + p;
  return out;
}

}  // namespace spud
