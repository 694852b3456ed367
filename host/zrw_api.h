// Linkage of the host runtime's declarations and of a module's entry points: every export macro, the
// one place of host/ that differs between systems.
//
// Everything declared in host/ is implemented once, in the runtime shared library that both the host
// application and every plug-in module link. ZRW_API marks what that library exports, so a module built
// with hidden visibility still shares the runtime's classes and their type information (an `Exception`
// thrown by the module is caught by the host as the same type). ZRW_MODULE_EXPORT marks a module's
// two entry points.
#pragma once

#if defined(_WIN32)
#if defined(ZRW_BUILDING_RUNTIME)
#define ZRW_API __declspec(dllexport)
#else
#define ZRW_API __declspec(dllimport)
#endif
#define ZRW_STDCALL __stdcall
#define ZRW_MODULE_EXPORT  // exported by the module definition file, undecorated
#else
#define ZRW_API __attribute__((visibility("default")))
#define ZRW_STDCALL
#define ZRW_MODULE_EXPORT __attribute__((visibility("default")))
#endif
