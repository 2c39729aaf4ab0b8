// Whether this build runs under AddressSanitizer. Code that keeps its own free lists (routine
// frames, Bullet's heap) takes every block from the heap in such a build, so that the
// sanitizer still sees each use after free; long tests run shorter there.
#pragma once

namespace eng {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace eng
