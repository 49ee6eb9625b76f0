// Sprite animation clips: named frame sequences played in game time. A playing clip sets its
// sprite's current picture; the world advances clips in frame step 8, with or without a display.
#pragma once

#include <string_view>

#include "engine/components.hpp"

namespace spud {

class GameObject;
class World;

// Starts the named clip from its first frame and shows that frame; false when the sprite has
// no clip of that name (nothing changes then).
bool PlayClip(Sprite& sprite, std::string_view clip);
// Stops the playing clip; the sprite keeps the frame it shows.
void StopClip(Sprite& sprite);
// Whether a clip is playing.
inline bool IsClipPlaying(const Sprite& sprite) {
  return !sprite.playingClip.empty();
}

// The frame index a clip shows `seconds` after it started (the last one once a clip that does
// not loop has run out); -1 for a clip without frames.
int ClipFrameAt(const AnimationClip& clip, float seconds);
// Moves the sprite's playing clip on by `dt` seconds and switches its picture; a clip that does
// not loop stops on its last frame.
void AdvanceClip(Sprite& sprite, float dt);
// Advances the clips of every live sprite on an active object.
void AdvanceClips(World& world, float dt);
// Plays the default clip of every sprite among the objects from scene position `first` on
// that has one (the objects a scene load has just made).
void PlayDefaultClips(World& world, std::size_t first);

}  // namespace spud
