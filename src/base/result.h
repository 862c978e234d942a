// The one shape of an outcome that can fail with a reason for the user.
//
// How tagwell fails: whatever the user can meet and mend (a file that does
// not read, a name that cannot be saved, a printer off line, bad options of
// a command) is a Result or a Status, handled where the rules say what the
// screen or command does next. Exceptions are kept for what ends the
// program: a fatal start (no terminal, a profile that does not load, an
// output device that cannot be opened), caught in main with the terminal
// restored, and a terminating signal (TerminationRequested). Parsers of
// libraries that throw (CLI11) are caught at their edge.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace tagwell {

// The reason a step failed, worded for the user ("No such file or directory").
struct Failure {
    std::string reason;
};

inline Failure fail(std::string reason) {
    return Failure{std::move(reason)};
}

// A value, or the reason there is none.
template <class T> class Result {
  public:
    Result(T value) : v_(std::move(value)) {}
    Result(Failure f) : v_(std::move(f)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const std::string& reason() const { return std::get<1>(v_).reason; }

  private:
    std::variant<T, Failure> v_;
};

// Success with nothing to carry, or the reason for failure.
template <> class Result<void> {
  public:
    Result() = default;
    Result(Failure f) : failure_(std::move(f)) {}

    bool ok() const { return !failure_; }
    explicit operator bool() const { return ok(); }
    const std::string& reason() const { return failure_->reason; }

  private:
    std::optional<Failure> failure_;
};

using Status = Result<void>;

} // namespace tagwell
