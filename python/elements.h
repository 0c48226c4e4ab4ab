#pragma once

#include "bindings.h"
#include "broadcast.h"

#include <pybind11/numpy.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

// The inputs of one element-wise call, broadcast: a district per element
// (one name, or an array of names) and two numbers.
namespace tavrelon::python {

namespace py = pybind11;
using namespace pybind11::literals;

using Doubles = py::array_t<double, py::array::forcecast>;

// The inputs of one call, broadcast: a district per element (one name, or
// an array of names), P and t.
class Elements {
public:
    // first and second are numbers; notNumbers says so when they are not.
    Elements(
        const py::object &district, const py::object &first, const py::object &second,
        const char *notNumbers = "P 与 t 应为数或数的数组。 / P and t must be numbers or arrays.")
        : P_(Doubles::ensure(first)), t_(Doubles::ensure(second))
    {
        if (!P_ || !t_)
            throw py::type_error(notNumbers);
        Operand districts{nullptr, {}, {}};
        if (py::isinstance<py::str>(district)) {
            districts_.push_back(&DistrictNamed(district.cast<std::string>()));
        } else {
            const py::array names =
                py::module_::import("numpy").attr("asarray")(district, "dtype"_a = "object");
            const auto flat = names.attr("ravel")().cast<py::list>();
            for (std::size_t k = 0; k < flat.size(); ++k) {
                const auto found = design::FindDistrict(py::str(flat[k]).cast<std::string>());
                if (!found)
                    throw py::value_error(Where(names, k) + found.message());
                districts_.push_back(*found);
            }
            // ravel() is in C order: contiguous strides on the names' shape.
            for (py::ssize_t axis = 0; axis < names.ndim(); ++axis)
                districts.shape.push_back(names.shape(axis));
            districts.strides.assign(districts.shape.size(), 0);
            py::ssize_t stride = sizeof(const design::District *);
            for (std::size_t axis = districts.shape.size(); axis-- > 0;) {
                districts.strides[axis] = stride;
                stride *= districts.shape[axis];
            }
        }
        districts.data = reinterpret_cast<const char *>(districts_.data());
        operands_ = {districts, OperandOf(P_), OperandOf(t_)};
        shape_ = BroadcastShape({operands_.begin(), operands_.end()});
    }

    const Shape &shape() const { return shape_; }
    bool scalar() const { return shape_.empty(); }

    std::size_t count() const { return ElementCount(shape_); }

    // One district, and P and t each either walking the elements in C order
    // or one value for all: the case a tight loop takes.
    struct Run {
        const design::District *district;
        const double *P;
        std::size_t stepP; // in elements: 1 walks, 0 repeats
        const double *t;
        std::size_t stepT;
    };

    std::optional<Run> run() const
    {
        if (districts_.size() != 1 || !operands_[0].shape.empty())
            return std::nullopt;
        const auto stepP = StepOf(operands_[1]);
        const auto stepT = StepOf(operands_[2]);
        if (!stepP || !stepT)
            return std::nullopt;
        return Run{districts_.front(), P_.data(), *stepP, t_.data(), *stepT};
    }

    // Calls visit(flat, district, P, t) per element from begin to end until
    // it returns false; returns where it stopped, or end.
    template <class Visit>
    std::size_t forEachIn(std::size_t begin, std::size_t end, Visit &&visit) const
    {
        return ForEachElementIn(
            operands_, shape_, begin, end, [&](std::size_t flat, const auto &at) {
                return visit(flat, **reinterpret_cast<const design::District *const *>(at[0]),
                             *reinterpret_cast<const double *>(at[1]),
                             *reinterpret_cast<const double *>(at[2]));
            });
    }

    // Every element; see forEachIn.
    template <class Visit> std::size_t forEach(Visit &&visit) const
    {
        return forEachIn(0, count(), std::forward<Visit>(visit));
    }

    // Scalar calls carry the library's sentence alone; array calls lead with
    // the index of the element it is about.
    std::string where(std::size_t flat) const
    {
        return scalar() ? std::string() : "下标 " + IndexText(shape_, flat) + "：";
    }

private:
    // 1 when the operand's elements lie in the broadcast shape's C order, 0
    // when it stretches one value over all; none for any other layout.
    std::optional<std::size_t> StepOf(const Operand &operand) const
    {
        const Shape strides = StretchedStrides(operand, shape_);
        bool walks = true;
        bool repeats = true;
        py::ssize_t contiguous = sizeof(double);
        for (std::size_t axis = shape_.size(); axis-- > 0;) {
            if (shape_[axis] > 1) {
                walks = walks && strides[axis] == contiguous;
                repeats = repeats && strides[axis] == 0;
            }
            contiguous *= shape_[axis];
        }
        if (repeats)
            return 0;
        if (walks)
            return 1;
        return std::nullopt;
    }

    static std::string Where(const py::array &names, std::size_t flat)
    {
        if (names.ndim() == 0)
            return {};
        Shape shape(names.shape(), names.shape() + names.ndim());
        return "district 下标 " + IndexText(shape, flat) + "：";
    }

    Doubles P_;
    Doubles t_;
    std::vector<const design::District *> districts_;
    std::array<Operand, 3> operands_;
    Shape shape_;
};

} // namespace tavrelon::python
