// Component data carried by scene objects. The engine's systems (drawing, contacts, pointer,
// sound) give them behaviour; here they are plain data set from the scene file.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/math.hpp"

namespace spud {

class GameObject;

// The art file a picture's collection and sprite names led to, noted by the drawing back end
// so that it looks the names up once, and again only when they change, instead of every frame.
// The engine itself only copies it along with its component.
struct ArtRef {
  std::string collection, sprite;  // the names it was resolved for
  std::uint32_t cache = 0;         // the art cache that resolved it; 0: not resolved yet
  int file = -1;                   // that cache's number for the file; -1: the names lead nowhere
};

// A named frame sequence of a sprite collection.
struct AnimationClip {
  std::vector<std::string> frames;  // sprite names, in order
  float fps = 8;
  bool loop = true;
};

// A picture drawn at the object's world transform.
struct Sprite {
  std::string collection;  // sprite collection name
  std::string sprite;      // current sprite of the collection
  Vec2 size{1, 1};         // size in world units at scale 1
  Color color;             // multiplies the picture; alpha 0 hides it
  int sortingOrder = 0;    // higher is drawn in front
  std::map<std::string, AnimationClip> clips;
  std::string defaultClip;  // played by PlayDefaultClip
  bool clipOnStart = true;  // the default clip starts with the scene (false: a step starts it)
  std::string playingClip;  // empty when no clip plays
  float clipTime = 0;       // seconds since the playing clip started
  float clipRound = 0;      // seconds of one round of the playing clip when it loops, else 0
  bool tiled = false;       // drawn as a repeated tile (changeOrder treats it like a sprite)
  // A backdrop's edge carried on to the edge of the view: its top row of pixels drawn on up to
  // the top of the view, its bottom row down to the bottom (for screens taller than 16:9).
  bool extendUp = false, extendDown = false;
  // The picture's pixels per screen pixel, 0.25 to 1: soft art (a sky, hills, a field) looks
  // the same at half the screen's resolution and takes a quarter of the texture memory.
  float detail = 1;
  ArtRef art;  // the file `collection` and `sprite` lead to (the drawing back end's note)
};

// An axis-aligned box in the object's own space, taken through its world transform.
struct BoxCollider {
  Vec2 size{1, 1};
  Vec2 center;
  bool trigger = false;
  bool enabled = true;
};

// Plays named sound clips.
struct SoundSource {
  std::string clip;
  bool loop = false;
  bool playOnStart = false;
  float volume = 1;
  bool playing = false;  // kept by the engine; true from Play until Stop or the clip's end
  int channel = -1;      // audio back end's handle, -1 when silent
};

// How an emitter releases its particles.
enum class EmitterMode { Burst, Stream };

// Emits small soft shapes or sprites.
struct ParticleEmitter {
  EmitterMode mode = EmitterMode::Burst;
  int count = 20;                  // burst size, or particles per second for a stream
  float duration = 1;              // seconds a stream runs before it stops (when not looping)
  bool loop = false;               // a stream that runs until stopped
  float lifetime = 1;              // seconds each particle lives
  float speed = 2;                 // initial speed, world units per second
  float spread = 360;              // cone width in degrees around `direction`
  float direction = 90;            // cone centre in degrees (90 is up)
  float gravity = 0;               // downward acceleration, units per second squared
  Vec2 sizeOverLife{0.2f, 0.05f};  // start and end size in world units
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  std::string shape = "circle";  // "circle", "star", or a sprite "collection/name"
  int sortingOrder = 50;
  bool playOnStart = false;
  bool playing = false;  // kept by the engine
  ArtRef art;            // the file of a sprite shape (the drawing back end's note)
};

// Turns a tap on the object into a named step called on a target object.
struct TapButton {
  GameObject* target = nullptr;
  std::string step;
  bool enabled = true;
};

// Screen-space rectangle laid out against the 1280x720 reference.
struct UiRect {
  float x = 0, y = 0, w = 100, h = 100;  // top-left corner and size in reference pixels
};

// A screen-space push button.
struct UiButton {
  UiRect rect;
  GameObject* target = nullptr;
  std::string step;
  bool interactable = true;
  std::string collection, sprite;  // its picture
  std::string label;               // its caption, may be empty
  ArtRef art;                      // the file of its picture (the drawing back end's note)
};

// A screen-space image drawn filled to a fraction, from the left.
struct FillImage {
  UiRect rect;
  float fillAmount = 1;
  Color color;
  Color backColor{1, 1, 1, 0.3f};
  std::string collection, sprite;  // optional picture; a rounded bar when empty
  float detail = 1;                // the picture's pixels per screen pixel, as a sprite's
  ArtRef art;                      // the file of its picture (the drawing back end's note)
};

// The orthographic main camera; the view is 2 * halfHeight world units high.
struct Camera {
  float halfHeight = 3;
  Color clearColor{0.55f, 0.8f, 0.95f, 1};
};

// A texture drawn with a horizontal offset in [0, 1), wrapping.
struct ScrollMaterial {
  std::string collection, sprite;
  Vec2 size{10.67f, 6};
  Vec2 offset;
  int sortingOrder = 0;
  ArtRef art;  // the file of its picture (the drawing back end's note)
};

// A caption drawn in world space.
struct TextLabel {
  std::string text;
  float height = 0.4f;  // letter height in world units
  Color color{0.2f, 0.15f, 0.1f, 1};
  int sortingOrder = 100;
  bool screenSpace = false;  // laid out with `rect` on the UI layer instead of the world
  UiRect rect;
};

}  // namespace spud
