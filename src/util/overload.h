// A visitor made of lambdas, one per alternative: std::visit(util::Overload{...}, v).
#pragma once

namespace util {

template <class... F>
struct Overload : F... {
  using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

}  // namespace util
