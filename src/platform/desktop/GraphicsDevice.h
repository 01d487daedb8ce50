#pragma once

// Whether this machine has a graphics device to render windows with. Without one, OpenGL is
// emulated on the processor (Mesa's llvmpipe: LLVM loaded, about 95 MB, and a thread per core),
// where Qt Quick's own software renderer draws the same views at a small part of the cost.
namespace GraphicsDevice {

// A DRM render node is there and the user has not asked for software OpenGL. Cheap; read once
// before the first window.
bool isAvailable();

} // namespace GraphicsDevice
