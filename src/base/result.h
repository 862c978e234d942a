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

// What kind of failure it was, decided where it arose, for the code that
// chooses what to do next; the reason is for people and is never matched.
enum class ErrorKind {
    Other,
    NotFound,        // the name asked for is not there
    CannotConnect,   // a network printer that could not be reached
    ConnectionBroke, // a connection that went away while in use
    NotResponding,   // a device that takes nothing for the stall limit
    BadInput,        // a file whose contents cannot be used as they are
};

// The reason a step failed, worded for the user ("No such file or directory").
struct Failure {
    std::string reason;
    ErrorKind kind = ErrorKind::Other;
};

inline Failure fail(std::string reason) {
    return Failure{std::move(reason)};
}

inline Failure fail(ErrorKind kind, std::string reason) {
    return Failure{std::move(reason), kind};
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
    ErrorKind kind() const { return std::get<1>(v_).kind; }
    // The failure with more said before its reason; the kind kept.
    Failure failure(const std::string& before = {}, const std::string& after = {}) const {
        return Failure{before + reason() + after, kind()};
    }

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
    ErrorKind kind() const { return failure_->kind; }
    Failure failure(const std::string& before = {}, const std::string& after = {}) const {
        return Failure{before + reason() + after, kind()};
    }

  private:
    std::optional<Failure> failure_;
};

using Status = Result<void>;

} // namespace tagwell
