// See render_view.h.
#include "framework/views/testing/render_view.h"

void RenderView(TView& view, TScreenBuffer& buffer) {
  // The clip is the whole buffer, so its edges alone cut the view.
  view.RenderInto(buffer, TRect(0, 0, buffer.Width(), buffer.Height()));
}
