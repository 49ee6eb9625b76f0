// Pictures as textures: sprites of collections rasterised from SVG at the size they take on
// screen (again when that size changes, so they stay sharp), PNG files as they are, and the
// built-in soft particle shapes.
//
// What it costs, and how that is kept small:
// - Names are resolved once: a component's ArtRef notes the file its collection and sprite
//   names led to, and is looked at again only when the names change.
// - Large pictures (longer side over kTileAbove pixels) are cut into kTile-pixel tiles, and a
//   tile is rasterised only when it comes into view; a tile with nothing on it keeps no
//   texture. A background much wider than the screen holds only the part in view.
// - A picture's or tile's texture leaves out its clear margins: it holds the painted box and
//   the pixels around it that smoothing reads. A mid-sized picture (longer side over
//   kCutAbove pixels) is rasterised in one piece and then cut into tiles, each trimmed the
//   same way, so that a machine of pipes and beams keeps its painted parts, not their box.
// - Rasterising has a share of each frame (kFrameBudget pixels): what does not fit is drawn
//   from a coarser picture of the same file for a frame or two. The first frame has a
//   sixteenth of the share, so that it is on screen at once.
// - Textures are kept within a budget in bytes (kBudgetBytes): past it, the least recently
//   drawn go first; textures unused for 0.4 s go anyway (a large picture's tiles after 0.1 s,
//   a looping clip's frames a round of the clip later); a new scene frees every texture, and
//   the read bytes, of files it does not use.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/art.hpp"
#include "engine/components.hpp"
#include "engine/sdl/gfx.hpp"

namespace spud {

class Log;
class World;

// A texture and its size in pixels.
struct Picture {
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;
  UvRect uv;     // where the part of the picture the texture shows lies in it
  UvRect shown;  // that part, as fractions of the picture (its clear margins left out)
  explicit operator bool() const { return texture != nullptr; }
  float aspect() const { return h > 0 ? static_cast<float>(w) / h : 1.0f; }
};

// A part of a picture ready to draw: the texture that holds it, which share of the part it
// shows (a texture leaves out the part's clear margins) and where in the texture that share
// lies. No texture: nothing to draw there (a tile that is all transparent).
struct ArtPiece {
  SDL_Texture* texture = nullptr;
  UvRect uv;
  UvRect shown;  // as fractions of the part's width and height
};

// Where `part` of a share `shown` lies in a texture that holds that share at `uv` (`part` and
// `shown` in one space), kept inside `uv`: rounding must not carry a point past the texture's
// edge, since SDL draws nothing for a point outside 0..1.
UvRect TexturePart(const UvRect& shown, const UvRect& uv, const UvRect& part);

class ArtCache {
 public:
  // Pixels rasterised in full in one frame, about 10 ms of work on a phone.
  static constexpr long kFrameBudget = 1L << 19;
  // Bytes of picture textures kept (4 a pixel): a 1920x1080 screen's background in view, its
  // middle ground and its sprites. Only what one frame draws may go past it, for that frame.
  static constexpr long kBudgetBytes = 16L << 20;
  // Pictures whose longer side is over kTileAbove pixels are cut into tiles of kTile pixels
  // (small enough that what is out of view, empty or hidden wastes little). With a pixel of its
  // neighbours on each side a tile's texture is 256 pixels wide: software GL stores a
  // texture's rows in whole 16-pixel steps, which 258 would round up to 272.
  static constexpr int kTile = 254;
  static constexpr int kTileAbove = 1024;
  // Pictures whose longer side is over kCutAbove pixels (and not over kTileAbove) are
  // rasterised whole and cut into kTile-pixel tiles at once: a thin pipe across a 900-pixel
  // square keeps a quarter of the square's bytes, a compact crate a few percent more than one
  // texture would.
  static constexpr int kCutAbove = 384;
  // Pictures drawn over kFineAbove pixels are rasterised in the finer size steps (FineBucket):
  // a quarter octave would make a machine up to 41% more pixels than it shows.
  static constexpr int kFineAbove = 256;
  // Sizes of one file kept at once: the one drawn now and the one before (a stand-in while the
  // next is made, and the other half of a pulse that crosses between two sizes).
  static constexpr std::size_t kSizesKept = 2;

  // One tile of a picture (a picture that is not cut has one tile, the whole of it).
  struct Tile {
    enum State : unsigned char { Unmade, Made, Empty, Failed };
    SDL_Texture* texture = nullptr;
    UvRect uv;                   // where the part of the tile it shows lies in its texture
    UvRect shown;                // the part of the tile its texture shows, as fractions of the tile
    unsigned long lastUsed = 0;  // the frame that drew it last
    long bytes = 0;
    State state = Unmade;
    // The longest run of the tile's rows that are opaque across its width, as fractions of
    // its height (empty when there is none).
    float opaqueV0 = 0, opaqueV1 = 0;
    unsigned long hiddenIn = 0;  // 1 + the frame in which what is drawn over it hides it
  };
  // A file at one size: `w` x `h` pixels in `cols` x `rows` tiles (the last ones smaller).
  struct Level {
    int file = -1;
    int bucket = 0;
    int w = 0, h = 0;
    int cols = 1, rows = 1;
    bool cut = false;         // rasterised in one piece and cut into its tiles, all made at once
    std::vector<Tile> tiles;  // row by row
    unsigned long lastUsed = 0;
    unsigned long firstUsed = 0;  // the frame that asked for it first
    // Seconds within which it is drawn again: one round of the looping clip it is a frame of
    // (the drawing notes it), kept that long past kUnusedSeconds.
    float round = 0;
    float aspect() const { return h > 0 ? static_cast<float>(w) / h : 1.0f; }
    bool whole() const { return tiles.size() == 1; }
    // Every tile made (or found empty): nothing of it is rasterised when it is drawn.
    bool ready() const;
    // Whether it can stand in for another size of its picture: a whole picture made, or a
    // tiled or cut one ready.
    bool drawable() const { return whole() ? tiles[0].state == Tile::Made : ready(); }
    // The tile's part of the whole picture, in the picture's texture coordinates.
    UvRect TileUv(int col, int row) const;
  };

  // `tiles`: large pictures are cut into tiles. SDL's software renderer leaves a pixel's gap
  // at seams that fall between pixels, so offscreen drawing keeps pictures whole (up to
  // kWholeMax pixels, as large as a window's tiles need never be).
  ArtCache(SDL_Renderer* renderer, std::string assetRoot, long budgetBytes = kBudgetBytes,
           bool tiles = true);
  static constexpr int kWholeMax = 4096;
  ~ArtCache();
  ArtCache(const ArtCache&) = delete;
  ArtCache& operator=(const ArtCache&) = delete;

  // Where faults (a missing collection, sprite or file) are written, once each.
  void SetLog(Log* log) { log_ = log; }

  // The file number of a picture's names, -1 when they lead to no file (written once as a
  // fault). `ref` keeps the answer: while its names stay the same nothing is looked up.
  int Resolve(ArtRef& ref, const std::string& collection, const std::string& sprite);
  // The same for a particle shape "collection/sprite"; -1 for the built-in shapes.
  int ResolveShape(ArtRef& ref, const std::string& shape);
  // The same without a reference to keep it in (looked up every time).
  int Resolve(const std::string& collection, const std::string& sprite);

  // The file at the size whose longer side has at least `pixels` pixels (for a large picture,
  // a made size up to a tenth larger, drawn scaled down); null if the file cannot be read. Its
  // tiles are made as they are asked for (Piece). `onePiece`: a level neither tiled nor cut.
  Level* Get(int file, float pixels, bool onePiece = false);
  // What to draw this frame for `level` (a picture none of whose tiles is made yet): a size of
  // the same picture within kNearSize of it, every tile made, while the new size has been
  // wanted for less than kSettleSeconds (a tween passes through a size in a frame or two),
  // else null.
  Level* InPlaceOf(Level& level);
  // A tile to draw this frame: made now if this frame's share of rasterising allows, else
  // (for a frame or two) the same part of a coarser picture of the file.
  ArtPiece Piece(Level& level, int col, int row);
  // The whole picture as one texture (a small picture, or a coarse stand-in of a large one).
  Picture Whole(int file, float pixels);

  // A built-in particle shape ("circle", "star", "drop", "confetti"), white on transparent.
  Picture Shape(const std::string& shape);

  // A scene has been created: the textures (and the read bytes) of files that none of its
  // objects names go.
  void KeepOnlyWhatTheSceneUses(const World& world);
  // Ends the frame drawn at `seconds` (real time, any origin, never going back): textures
  // unused for 0.4 s (a large picture's tiles for 0.1 s, a looping clip's frames longer) are
  // freed, and while the kept textures are over the budget, the least recently drawn go.
  void EndFrame(double seconds);
  // Whether the frame that ended last drew every picture at its full size.
  bool lastFrameWhole() const { return lastFrameWhole_; }

  // The bucket a wanted size falls in: steps of a quarter octave, from 8 to 8192 pixels.
  static int Bucket(float pixels);
  // Finer steps (a sixteenth of an octave) for large pictures: a background or a machine is
  // rasterised within 5% of the size it is drawn at, not up to 19% over it.
  static int FineBucket(float pixels);
  // The frame being drawn (counted from 0).
  unsigned long frame() const { return frame_; }

  // Figures for tests and benchmarks.
  long bytes() const { return bytes_; }            // bytes of the picture textures kept now
  long budgetBytes() const { return budget_; }     // the budget those bytes keep within
  long lookups() const { return lookups_; }        // names resolved since the cache began
  long rasterised() const { return rasterised_; }  // pictures and tiles rasterised
  long fileBytes() const;                          // bytes of picture files read and kept
  // How many textures of the file are kept (whole pictures and tiles, at every size).
  int TexturesOf(int file) const;

 private:
  // Where the root element of an SVG file is and what size it gives; `ok` is false when it
  // cannot be read, and the file is then rasterised whole.
  struct SvgRoot {
    bool ok = false;
    std::size_t begin = 0, end = 0;         // the root element's start tag in the file's bytes
    double width = 0, height = 0;           // its size in pixels
    double vx = 0, vy = 0, vw = 0, vh = 0;  // its viewBox
  };
  struct File {
    std::string path;
    bool svg = false;
    bool read = false;  // the bytes were read (or found missing)
    bool missing = false;
    std::string bytes;
    SvgRoot root;
    std::vector<std::unique_ptr<Level>> levels;
  };

  int FileNumber(const std::string& path);
  int Lookup(const std::string& collection, const std::string& sprite);
  bool ReadFile(File& f);
  Level* FindLevel(File& f, int bucket, bool onePiece);
  Level* NewLevel(int file, int bucket, bool onePiece);
  // Rasterises a tile (or the whole picture, or for a cut picture every tile not made yet)
  // and keeps its texture; false when it failed. `counted` spends this frame's share.
  bool MakeTile(Level& level, int index, bool counted);
  // A tile's part [x0, x1) x [y0, y1) of its level's picture, and that part with a pixel of its
  // neighbours on each inner side [gx0, gx1) x [gy0, gy1), so that smoothing across a seam
  // reads the same pixels as it would inside one picture.
  struct TileArea {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int gx0 = 0, gy0 = 0, gx1 = 0, gy1 = 0;
  };
  static TileArea AreaOf(const Level& level, int index);
  // Keeps the part `a` of the level's picture as tile `t`, from a surface that holds the
  // picture's pixels from (a.gx0, a.gy0) on, trimmed to its painted box; false when no texture
  // could be made.
  bool KeepTile(Level& level, Tile& t, SDL_Surface* s, const TileArea& a);
  // A made whole picture of the file near `bucket` (not `except`), or one made now.
  Level* StandIn(int file, int bucket, const Level* except);
  // A size of the file within kNearSize of `level` with every tile made, or null.
  Level* NearSize(const Level& level);
  SDL_Surface* Rasterise(File& f, int bucket, double x, double y, double w, double h);
  bool Fits(long cost) const;
  void FreeTile(Tile& t);
  // Seconds from the end of `frame` to the end of the frame that ended last (very many for a
  // frame too long ago to remember).
  double SecondsSince(unsigned long frame) const;
  // Of a file drawn at several sizes (a sprite a tween grows or shrinks), the sizes past
  // kSizesKept drawn longest ago go, and a kept one not drawn for a while once another is
  // drawn; never what the frame `drawn` drew.
  void DropOldSizes(File& f, unsigned long drawn);
  // Whether a made size of the file up to kLargerDrawn larger than `level` would be drawn
  // wherever `level` is asked for (Get's rule for large pictures).
  bool CoveredByLarger(const File& f, const Level& level) const;
  void FreeLevelsOf(File& f);
  void Fault(const std::string& text);

  SDL_Renderer* renderer_;
  CollectionStore collections_;
  long budget_;
  bool tiles_;
  std::uint32_t id_;
  Log* log_ = nullptr;
  unsigned long frame_ = 0;
  // When the last kFrameTimes frames were drawn, by frame number modulo kFrameTimes.
  static constexpr unsigned long kFrameTimes = 1024;
  std::array<double, kFrameTimes> frameTimes_{};
  long spent_ = 0;        // pixels rasterised in this frame
  bool stoodIn_ = false;  // a coarser picture stood in for one in this frame
  bool lastFrameWhole_ = true;
  long bytes_ = 0;
  long lookups_ = 0;
  long rasterised_ = 0;
  std::vector<File> files_;
  std::map<std::string, int> paths_;                          // file path -> number
  std::map<std::pair<std::string, std::string>, int> names_;  // names -> number or -1
  std::map<std::string, Picture> shapes_;
  std::set<std::string> faults_;
};

}  // namespace spud
