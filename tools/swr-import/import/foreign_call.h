#pragma once
// Marks the stretches of reading that run inside a foreign library (Assimp, the image decoder),
// through the caller's hooks in ReadOptions.
#include "import/scene_reader.h"

namespace swr::import {

// Runs the caller's hooks around a call into a foreign library.
class ForeignCall {
public:
    explicit ForeignCall(const ReadOptions& options) : options_(options)
    {
        if (options_.enteringLibrary != nullptr) {
            options_.enteringLibrary();
        }
    }
    ~ForeignCall()
    {
        if (options_.leftLibrary != nullptr) {
            options_.leftLibrary();
        }
    }
    ForeignCall(const ForeignCall&) = delete;
    ForeignCall& operator=(const ForeignCall&) = delete;

private:
    const ReadOptions& options_;
};

} // namespace swr::import
