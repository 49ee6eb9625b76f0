// The secondary ad network as the game sees it: initialisation with a game identifier, test
// mode and listener; placements loaded and shown with their listeners; metadata records.
// Listener callbacks come on the engine's main thread.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace spud {

enum class SecondaryInitError { Internal, InvalidArgument, AdBlockerDetected };
enum class SecondaryLoadError { InitializeFailed, Internal, InvalidArgument, NoFill, Timeout };
enum class SecondaryShowError {
  NotInitialized,
  NotReady,
  VideoPlayerError,
  InvalidArgument,
  NoConnection,
  AlreadyShowing,
  Internal
};
// How a show ended: watched to the end, or skipped.
enum class ShowCompletionState { Skipped, Completed, Unknown };

class SecondaryInitListener {
 public:
  virtual ~SecondaryInitListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(SecondaryInitError error, const std::string& message) = 0;
};

class SecondaryLoadListener {
 public:
  virtual ~SecondaryLoadListener() = default;
  virtual void OnVornikAdsAdLoaded(const std::string& placement) = 0;
  virtual void OnVornikAdsFailedToLoad(const std::string& placement, SecondaryLoadError error,
                                       const std::string& message) = 0;
};

class SecondaryShowListener {
 public:
  virtual ~SecondaryShowListener() = default;
  virtual void OnVornikAdsShowFailure(const std::string& placement, SecondaryShowError error,
                                      const std::string& message) = 0;
  virtual void OnVornikAdsShowStart(const std::string& placement) = 0;
  virtual void OnVornikAdsShowClick(const std::string& placement) = 0;
  virtual void OnVornikAdsShowComplete(const std::string& placement, ShowCompletionState state) = 0;
};

// A metadata record: a category and its entries, handed to the network as a whole.
struct MetaData {
  explicit MetaData(std::string cat) : category(std::move(cat)) {}
  // Sets an entry (a later value for the same key replaces the earlier one).
  void Set(const std::string& key, bool value);
  std::string category;
  std::vector<std::pair<std::string, bool>> entries;
};

// The secondary network's entry points.
class SecondaryAdNetwork {
 public:
  virtual ~SecondaryAdNetwork() = default;
  // Starts the network for a game; the listener hears how it went.
  virtual void Initialize(const std::string& gameId, bool testMode,
                          SecondaryInitListener* listener) = 0;
  // Whether initialisation has completed.
  virtual bool IsInitialized() const = 0;
  // Loads a placement; the listener hears how it went.
  virtual void Load(const std::string& placement, SecondaryLoadListener* listener) = 0;
  // Shows a loaded placement; the listener hears start, clicks, completion or failure.
  virtual void Show(const std::string& placement, SecondaryShowListener* listener) = 0;
  // Hands a metadata record (the user's consent, say) to the network.
  virtual void SetMetaData(const MetaData& record) = 0;
};

}  // namespace spud
