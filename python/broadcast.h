#pragma once

#include <pybind11/numpy.h>

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// Numpy's broadcasting for the element loops: the inputs' shapes line up from
// the right, a length of 1 stretches, and one pass in C++ walks them all.
namespace tavrelon::python {

using Shape = std::vector<pybind11::ssize_t>;

struct Operand {
    const char *data;
    Shape shape;
    Shape strides; // in bytes
};

Operand OperandOf(const pybind11::array &array);

// The common shape; a ValueError in numpy's words when there is none.
Shape BroadcastShape(const std::vector<Operand> &operands);

std::size_t ElementCount(const Shape &shape);

// "(1, 2)": the element's index in Python's tuple syntax, for messages.
std::string IndexText(const Shape &shape, std::size_t flat);

// The operand's strides on the common shape: 0 where it stretches.
Shape StretchedStrides(const Operand &operand, const Shape &shape);

// Calls visit(flat, pointers) for the elements begin to end of shape in C
// order, with a pointer into each operand. Returns the flat index of the
// first element for which visit returns false, or end.
template <std::size_t N, class Visit>
std::size_t ForEachElementIn(const std::array<Operand, N> &operands, const Shape &shape,
                             std::size_t begin, std::size_t end, Visit &&visit)
{
    const std::size_t dims = shape.size();
    std::array<Shape, N> strides;
    std::array<const char *, N> at;
    Shape index(dims, 0);
    // The odometer's reading at begin, from the last axis.
    std::size_t rest = begin;
    for (std::size_t axis = dims; axis-- > 0;) {
        index[axis] = static_cast<pybind11::ssize_t>(rest % static_cast<std::size_t>(shape[axis]));
        rest /= static_cast<std::size_t>(shape[axis]);
    }
    for (std::size_t k = 0; k < N; ++k) {
        strides[k] = StretchedStrides(operands[k], shape);
        at[k] = operands[k].data;
        for (std::size_t axis = 0; axis < dims; ++axis)
            at[k] += strides[k][axis] * index[axis];
    }
    for (std::size_t flat = begin; flat < end; ++flat) {
        if (!visit(flat, at))
            return flat;
        // Odometer: step the last axis, carry into the ones before it.
        for (std::size_t axis = dims; axis-- > 0;) {
            for (std::size_t k = 0; k < N; ++k)
                at[k] += strides[k][axis];
            if (++index[axis] < shape[axis])
                break;
            for (std::size_t k = 0; k < N; ++k)
                at[k] -= strides[k][axis] * shape[axis];
            index[axis] = 0;
        }
    }
    return end;
}

// Every element of shape; see ForEachElementIn.
template <std::size_t N, class Visit>
std::size_t ForEachElement(const std::array<Operand, N> &operands, const Shape &shape,
                           Visit &&visit)
{
    return ForEachElementIn(operands, shape, 0, ElementCount(shape), std::forward<Visit>(visit));
}

} // namespace tavrelon::python
