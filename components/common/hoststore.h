#pragma once

// A component carries its own copy of the store's connection. The host names its store in
// HALDORN_REGISTRY; a component follows it at each entry from the host, so a host that moves
// to another store (a test starting afresh) is followed instead of left on the old file.
namespace HostStore {

// Call only at an entry from the host, never while a RegEntry of the component is open.
void follow();

} // namespace HostStore
