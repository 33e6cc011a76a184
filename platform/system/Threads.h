#pragma once

// Whether the program can start threads. A browser build without thread support cannot:
// there a std::thread's constructor throws, so work meant for a thread is done in place.
inline constexpr bool kThreadsAvailable =
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    false;
#else
    true;
#endif
