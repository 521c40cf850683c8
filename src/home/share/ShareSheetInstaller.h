#pragma once

namespace kestroval {

// Puts the share sheet in the shell's slot (screens push it on the drawer's stack) and registers it for
// the "ctxshare" link.
void installShareSheet();

}  // namespace kestroval
