#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

// A value or the one sentence that says why there is none. Front ends show
// the sentence; nothing is thrown through them.
namespace tavrelon::design {

// The input a failure concerns, so that a front end can mark it: the box in
// a window, the argument on the command line, the keyword in Python.
enum class Field : unsigned char {
    None,
    District,
    Method,
    Period,
    Duration,
    Periods,
    Durations,
    DurationFrom,
    DurationTo,
    DurationStep,
    Psi,
    Area,
    StormDuration,
    StormStep,
    Peak,
    Pattern,
    Step,
    Label,
    Observation,
    Record,
    // A sewer design's settings beyond district and P.
    T1,
    Roughness,
    MinVelocity,
    MaxVelocity,
    Cover,
    LeastDiameter,
    LeastSlope,
    Diameters,
};

// How a front end names a field inside a sentence: "--step" on the command
// line, "step=" in Python.
using FieldWording = std::string_view (*)(Field);

// The library's own names, in the sentences' language.
std::string_view FieldLabel(Field field);

struct Failure {
    std::string message;
    Field field = Field::None;
};

template <class T> class Outcome {
public:
    Outcome(T value) : value_(std::move(value)) {}
    Outcome(Failure failure) : failure_(std::move(failure)) {}

    explicit operator bool() const { return value_.has_value(); }
    const T &operator*() const { return *value_; }
    T &operator*() { return *value_; }
    const T *operator->() const { return &*value_; }
    T *operator->() { return &*value_; }
    const std::string &message() const { return failure_.message; }
    Field field() const { return failure_.field; }
    // The failure as it came, sentence and field, to pass on unchanged.
    const Failure &failure() const { return failure_; }

    // The next step on the value, or this failure passed on.
    template <class F> auto and_then(F &&next) const -> std::invoke_result_t<F, const T &>
    {
        if (value_)
            return std::forward<F>(next)(*value_);
        return failure_;
    }

private:
    std::optional<T> value_;
    Failure failure_;
};

} // namespace tavrelon::design
