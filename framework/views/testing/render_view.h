// Rendering one view without an application, for tests of single views: the view (and, for a
// group, its subviews) is drawn into a screen buffer as the application's render pass would,
// at the view's own origin, clipped to the buffer.
#pragma once

#include "framework/core/screen_buffer.h"
#include "framework/views/view.h"

// Draws VIEW into BUFFER (which keeps whatever the view does not cover).
void RenderView(TView& view, TScreenBuffer& buffer);
