// A value or an error, for operations that report failure as a value.
#pragma once

#include <cassert>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace util {

// Marks the error side when building a Result, so Result<std::string> stays unambiguous.
template <class E>
struct Err {
  E error;
};

template <class E>
Err<std::decay_t<E>> err(E&& e) {
  return Err<std::decay_t<E>>{std::forward<E>(e)};
}

inline Err<std::string> err(const char* e) { return Err<std::string>{std::string(e)}; }

template <class T, class E = std::string>
class Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  template <class F, class = std::enable_if_t<std::is_constructible_v<E, F>>>
  Result(Err<F> e) : v_(std::in_place_index<1>, E(std::move(e.error))) {}  // NOLINT

  bool ok() const noexcept { return v_.index() == 0; }
  explicit operator bool() const noexcept { return ok(); }

  T& value() & { assert(ok()); return std::get<0>(v_); }
  const T& value() const& { assert(ok()); return std::get<0>(v_); }
  T&& value() && { assert(ok()); return std::get<0>(std::move(v_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  E& error() & { assert(!ok()); return std::get<1>(v_); }
  const E& error() const& { assert(!ok()); return std::get<1>(v_); }
  E&& error() && { assert(!ok()); return std::get<1>(std::move(v_)); }

  // The next step on the value, or this error passed on: `f` takes the value and returns
  // a Result with the same error type.
  template <class F>
  auto and_then(F&& f) && -> std::invoke_result_t<F, T&&> {
    if (!ok()) return Err<E>{std::get<1>(std::move(v_))};
    return std::forward<F>(f)(std::get<0>(std::move(v_)));
  }
  template <class F>
  auto and_then(F&& f) const& -> std::invoke_result_t<F, const T&> {
    if (!ok()) return Err<E>{std::get<1>(v_)};
    return std::forward<F>(f)(std::get<0>(v_));
  }

  // The value changed by `f`, or this error passed on.
  template <class F>
  auto transform(F&& f) && -> Result<std::invoke_result_t<F, T&&>, E> {
    if (!ok()) return Err<E>{std::get<1>(std::move(v_))};
    return std::forward<F>(f)(std::get<0>(std::move(v_)));
  }
  template <class F>
  auto transform(F&& f) const& -> Result<std::invoke_result_t<F, const T&>, E> {
    if (!ok()) return Err<E>{std::get<1>(v_)};
    return std::forward<F>(f)(std::get<0>(v_));
  }

  // The value passed on, or this error changed by `f`: one error type worded as another.
  template <class F>
  auto transform_error(F&& f) && -> Result<T, std::remove_cvref_t<std::invoke_result_t<F, E&&>>> {
    using Out = std::remove_cvref_t<std::invoke_result_t<F, E&&>>;
    if (ok()) return std::get<0>(std::move(v_));
    return Err<Out>{std::forward<F>(f)(std::get<1>(std::move(v_)))};
  }
  template <class F>
  auto transform_error(F&& f) const& -> Result<T, std::remove_cvref_t<std::invoke_result_t<F, const E&>>> {
    using Out = std::remove_cvref_t<std::invoke_result_t<F, const E&>>;
    if (ok()) return std::get<0>(v_);
    return Err<Out>{std::forward<F>(f)(std::get<1>(v_))};
  }

  bool operator==(const Result&) const = default;

 private:
  std::variant<T, E> v_;
};

// Success without a value.
struct Done {
  bool operator==(const Done&) const = default;
};

template <class E = std::string>
using Status = Result<Done, E>;

}  // namespace util
