// Keys written as text, for tests and scripts.
#pragma once

#include "console/keys.h"

#include <string>
#include <string_view>
#include <vector>

namespace tagwell {

// One step of a scripted input: a key, or a change of the lock flags.
struct ScriptStep {
    enum class Kind { KeyPress, Locks } kind = Kind::KeyPress;
    Key key;
    int locks = 0;
    friend bool operator==(const ScriptStep&, const ScriptStep&) = default;
};

// Parses key text for tests and scripts: plain characters stand for
// themselves; <enter> <tab> <esc> <bs> <left> <right> <c-left> <c-right>
// <home> <end> <c-end> <ins> <del> <up> <down> <pgup> <pgdn> <s-tab>
// <a-x> (Alt+letter) <f1>..<f12> <lt> ('<') <xNN> (byte NN in hex) and
// <locks=N> (lock flags become N). Unknown names throw std::invalid_argument.
std::vector<ScriptStep> keys(std::string_view text);

// Text form of a key, the inverse of keys() for one key.
std::string keyName(Key key);

} // namespace tagwell
