#pragma once

#include "platform/BellnoteError.h"

#include <functional>
#include <optional>

// The failure a call raised, if any.
inline std::optional<BellnoteError> failureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const BellnoteError& e) {
        return e;
    }
    return std::nullopt;
}

// The number of the failure a call raised; 0 when it raised none.
inline int failureNumber(const std::function<void()>& f) {
    const std::optional<BellnoteError> failure = failureOf(f);
    return failure ? failure->number() : 0;
}
