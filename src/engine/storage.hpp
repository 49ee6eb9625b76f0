// Where the game keeps what must survive a restart (the ads answer, settings): a folder of the
// user's own. On the desktop it is $XDG_DATA_HOME/spudworks (or ~/.local/share/spudworks); in
// the browser it is a folder of the page's file system backed by the page's IndexedDB, loaded
// before the game's first frame.
#pragma once

#include <string>

namespace spud {

// The folder for the user's data; empty when the system names none (no HOME).
std::string UserDataDir();

// Makes what was written under UserDataDir() survive the end of the program: the browser copies
// it into IndexedDB; the desktop's files already are durable.
void CommitUserData();

}  // namespace spud
