// Linkage of the host runtime's declarations.
//
// Everything declared in host/ is implemented once, in the runtime shared library that both the host
// application and every plug-in module link. ZRW_API marks what that library exports, so a module built
// with hidden visibility still shares the runtime's classes and their type information (an `Exception`
// thrown by the module is caught by the host as the same type).
#pragma once

#if defined(_WIN32)
#if defined(ZRW_BUILDING_RUNTIME)
#define ZRW_API __declspec(dllexport)
#else
#define ZRW_API __declspec(dllimport)
#endif
#define ZRW_STDCALL __stdcall
#else
#define ZRW_API __attribute__((visibility("default")))
#define ZRW_STDCALL
#endif
