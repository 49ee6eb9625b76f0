#include "engine/animation.hpp"

#include <cmath>
#include <string>

#include "engine/world.hpp"

namespace spud {

namespace {

// Seconds of one round of a looping clip (after which each of its pictures shows again); 0 for
// a clip that plays once or stands still.
float RoundOf(const AnimationClip& clip) {
  if (!clip.loop || clip.fps <= 0 || clip.frames.size() < 2) return 0;
  return static_cast<float>(clip.frames.size()) / clip.fps;
}

}  // namespace

bool PlayClip(Sprite& sprite, std::string_view clip) {
  auto it = sprite.clips.find(std::string(clip));
  if (it == sprite.clips.end()) return false;
  sprite.playingClip = it->first;
  sprite.clipTime = 0;
  sprite.clipRound = RoundOf(it->second);
  if (!it->second.frames.empty()) sprite.sprite = it->second.frames.front();
  return true;
}

void StopClip(Sprite& sprite) {
  sprite.playingClip.clear();
  sprite.clipTime = 0;
  sprite.clipRound = 0;
}

int ClipFrameAt(const AnimationClip& clip, float seconds) {
  const int n = static_cast<int>(clip.frames.size());
  if (n == 0) return -1;
  if (clip.fps <= 0 || seconds <= 0) return 0;
  // A small epsilon keeps frame boundaries exact under float sums of 1/60 s steps.
  const long frame = static_cast<long>(std::floor(seconds * clip.fps + 1e-4f));
  // With 4 frames at 10 fps, 0.55 s gives frame 5: a looping clip wraps to 1, any other holds at
  // 3.
  if (clip.loop) return static_cast<int>(frame % n);
  return frame >= n ? n - 1 : static_cast<int>(frame);
}

void AdvanceClip(Sprite& sprite, float dt) {
  if (sprite.playingClip.empty()) return;
  auto it = sprite.clips.find(sprite.playingClip);
  if (it == sprite.clips.end()) {
    StopClip(sprite);
    return;
  }
  const AnimationClip& clip = it->second;
  sprite.clipTime += dt;
  const int frame = ClipFrameAt(clip, sprite.clipTime);
  if (frame >= 0) sprite.sprite = clip.frames[frame];
  // A clip that does not loop ends once its last frame has had its full time.
  if (!clip.loop && (clip.fps <= 0 || sprite.clipTime * clip.fps >= clip.frames.size())) {
    sprite.playingClip.clear();
    sprite.clipRound = 0;
  }
}

void AdvanceClips(World& world, float dt) {
  for (auto& o : world.objects())
    if (o->sprite && !o->destroyed() && o->activeInHierarchy()) AdvanceClip(*o->sprite, dt);
}

// Activity is not checked here: a clip on an inactive object is started too, but AdvanceClips
// leaves its time at 0 until the object is active.
void PlayDefaultClips(World& world, std::size_t first) {
  auto& objects = world.objects();
  for (std::size_t i = first; i < objects.size(); ++i) {
    GameObject& o = *objects[i];
    if (o.sprite && !o.destroyed() && !o.sprite->defaultClip.empty() && o.sprite->clipOnStart)
      PlayClip(*o.sprite, o.sprite->defaultClip);
  }
}

}  // namespace spud
