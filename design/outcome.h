#pragma once

#include <optional>
#include <string>
#include <utility>

// A value or the one sentence that says why there is none. Front ends show
// the sentence; nothing is thrown through them.
namespace tavrelon::design {

struct Failure {
    std::string message;
};

template <class T> class Outcome {
public:
    Outcome(T value) : value_(std::move(value)) {}
    Outcome(Failure failure) : message_(std::move(failure.message)) {}

    explicit operator bool() const { return value_.has_value(); }
    const T &operator*() const { return *value_; }
    T &operator*() { return *value_; }
    const T *operator->() const { return &*value_; }
    T *operator->() { return &*value_; }
    const std::string &message() const { return message_; }

private:
    std::optional<T> value_;
    std::string message_;
};

} // namespace tavrelon::design
