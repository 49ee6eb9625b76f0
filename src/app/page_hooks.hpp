// The browser page's window into a run, for tests and for looking: Module.spud.dump(NAME),
// .locate(NAME), .scene() and .logSince(N) (web/pre.js). Elsewhere there is no page and this
// does nothing.
#pragma once

namespace spud {

class Session;

// Makes `session` the run the page looks at; its debug log goes to the page from now on.
void ConnectPage(Session& session);

}  // namespace spud
