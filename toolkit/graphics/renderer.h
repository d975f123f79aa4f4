// The renderer's side of the frame loop: not for the application.
//
// The window layer calls these with the context current, on the main thread.
// They report nothing; GL errors stay in GL's own flag.
#pragma once

namespace ofdetail {

// After the GL loader is up: default style, GL state, viewport.
void rendererSetup(int width, int height);
// Start of a frame: bind the window, viewport over width x height, clear colour
// and depth to the background colour, pixel coordinates (origin top left, y down).
void rendererBeginFrame(int width, int height);
// End of a frame, before the pacing wait and the swap: everything batched reaches GL.
void rendererEndFrame();
// The context is about to go away (window destroyed): drop GL handles unreleased.
void rendererContextLost();

}  // namespace ofdetail
