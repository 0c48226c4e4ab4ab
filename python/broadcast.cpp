/*
 * Supplies numpy-style broadcasting helpers for the element loops. OperandOf captures an array's
 * data pointer, shape and byte strides. BroadcastShape aligns the operands' shapes from the right
 * to find their common shape, raising ValueError when they conflict. StretchedStrides then gives
 * each operand zero strides on axes it stretches across, so one odometer walk can advance every
 * pointer together. ElementCount and IndexText turn shapes and flat positions into counts and
 * Python-style index tuples for messages.
 */
#include "broadcast.h"

#include <algorithm>

namespace py = pybind11;

namespace tavrelon::python {
namespace {

// A one-element shape gets Python's trailing comma: {3} gives "(3,)", and an empty shape gives
// "()".
std::string TupleText(const Shape &values)
{
    std::string text = "(";
    for (std::size_t axis = 0; axis < values.size(); ++axis)
        text += (axis > 0 ? ", " : "") + std::to_string(values[axis]);
    return text + (values.size() == 1 ? ",)" : ")");
}

std::string ShapesText(const std::vector<Operand> &operands)
{
    std::string text;
    for (const Operand &operand : operands)
        text += (text.empty() ? "" : " ") + TupleText(operand.shape);
    return text;
}

} // namespace

Operand OperandOf(const py::array &array)
{
    Operand operand{static_cast<const char *>(array.data()), {}, {}};
    for (py::ssize_t axis = 0; axis < array.ndim(); ++axis) {
        operand.shape.push_back(array.shape(axis));
        operand.strides.push_back(array.strides(axis));
    }
    return operand;
}

// Starts with every axis at 1 and lets each operand's non-1 lengths claim an axis. For (3,1) and
// (4,): dims is 2, the first operand makes the shape (3,1), and the second, offset by 1, makes it
// (3,4). For (2,) and (3,) it raises, listing "(2,) (3,)".
Shape BroadcastShape(const std::vector<Operand> &operands)
{
    std::size_t dims = 0;
    for (const Operand &operand : operands)
        dims = std::max(dims, operand.shape.size());
    Shape shape(dims, 1);
    for (const Operand &operand : operands) {
        const std::size_t offset = dims - operand.shape.size();
        for (std::size_t axis = 0; axis < operand.shape.size(); ++axis) {
            py::ssize_t &common = shape[offset + axis];
            const py::ssize_t length = operand.shape[axis];
            if (length == common || length == 1)
                continue;
            if (common != 1)
                throw py::value_error("operands could not be broadcast together with shapes " +
                                      ShapesText(operands));
            common = length;
        }
    }
    return shape;
}

// An empty shape (a scalar) counts as 1 element; any zero length makes the count 0.
std::size_t ElementCount(const Shape &shape)
{
    std::size_t count = 1;
    for (py::ssize_t length : shape)
        count *= static_cast<std::size_t>(length);
    return count;
}

// Peels off the last axis first, the fastest-moving in C order. For shape (2,3) and flat 4: axis 1
// gives 4%3 = 1 and flat becomes 1; axis 0 gives 1%2 = 1, so the result is "(1, 1)". Zero lengths
// are guarded so there is no division by zero.
std::string IndexText(const Shape &shape, std::size_t flat)
{
    Shape index(shape.size(), 0);
    for (std::size_t axis = shape.size(); axis-- > 0;) {
        const auto length = static_cast<std::size_t>(shape[axis]);
        index[axis] = static_cast<py::ssize_t>(length == 0 ? 0 : flat % length);
        flat = length == 0 ? 0 : flat / length;
    }
    return TupleText(index);
}

// Leading axes the operand lacks, and its length-1 axes, keep stride 0, so its pointer stays put
// there. This expects the operand to have no more axes than shape, which holds for a shape from
// BroadcastShape.
Shape StretchedStrides(const Operand &operand, const Shape &shape)
{
    Shape strides(shape.size(), 0);
    const std::size_t offset = shape.size() - operand.shape.size();
    for (std::size_t axis = 0; axis < operand.shape.size(); ++axis)
        if (operand.shape[axis] != 1)
            strides[offset + axis] = operand.strides[axis];
    return strides;
}

} // namespace tavrelon::python
