#pragma once
// Emscripten's C++ library predates std::make_unique_for_overwrite; this gives the one form the
// renderer uses (an array of trivially constructed elements) where the library lacks it.
#include <cstddef>
#include <memory>
#include <type_traits>

#if !defined(__cpp_lib_smart_ptr_for_overwrite)
namespace std {
template <class T>
    requires is_unbounded_array_v<T>
unique_ptr<T> make_unique_for_overwrite(size_t count)
{
    return unique_ptr<T>(new remove_extent_t<T>[count]);
}
} // namespace std
#endif
