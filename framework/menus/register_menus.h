// Registration of the menu layer's stored types (the menu bar, the menu box and the status line)
// with the stream registry, so that TStream::Get rebuilds them from a resource.
#pragma once

// True when every type was accepted.
bool RegisterMenus();
