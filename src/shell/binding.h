// binding<T>: where an entry box reads its value from and writes it to.
//
// The kit's boxes know nothing of tables: a form binds a box to a form
// variable, to a getter/setter pair, or (through the store) to a table
// field by implementing this interface. A box reads the binding when it
// is refreshed and writes it when the value is left (after its blocking
// checks pass), so a rejected value never reaches what it is bound to.
#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace balnex::shell {

template <class T>
class binding {
 public:
  virtual ~binding() = default;
  virtual T get() const = 0;
  virtual void set(const T& value) = 0;
};

// A getter/setter pair.
template <class T>
class function_binding final : public binding<T> {
 public:
  function_binding(std::function<T()> getter, std::function<void(const T&)> setter)
      : get_(std::move(getter)), set_(std::move(setter)) {}
  T get() const override { return get_(); }
  void set(const T& value) override { set_(value); }

 private:
  std::function<T()> get_;
  std::function<void(const T&)> set_;
};

// A variable that outlives the box (a form member).
template <class T>
class variable_binding final : public binding<T> {
 public:
  explicit variable_binding(T& variable) : variable_(variable) {}
  T get() const override { return variable_; }
  void set(const T& value) override { variable_ = value; }

 private:
  T& variable_;
};

template <class T>
std::unique_ptr<binding<T>> bind_variable(T& variable) {
  return std::make_unique<variable_binding<T>>(variable);
}

template <class T>
std::unique_ptr<binding<T>> bind_functions(std::function<T()> getter,
                                           std::function<void(const T&)> setter) {
  return std::make_unique<function_binding<T>>(std::move(getter), std::move(setter));
}

}  // namespace balnex::shell
