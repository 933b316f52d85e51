// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdlib>
#include <memory>

// An xcb reply or event, which xcb allocates with malloc: freed when it goes out of scope.
struct XcbFree {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, XcbFree>;
