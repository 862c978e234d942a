/*
 * Feeds scripted steps to the code under test as keyboard input; readKey takes from the queue's
 * front, and the third wait on an empty queue throws.
 */
#include "virtual_console.h"

namespace tagwell {

void VirtualConsole::type(std::string_view keyText) {
    script(keys(keyText));
}

void VirtualConsole::script(const std::vector<ScriptStep>& steps) {
    script_.insert(script_.end(), steps.begin(), steps.end());
}

std::optional<Key> VirtualConsole::readKey() {
    if (hook_) hook_();
    if (script_.empty()) return std::nullopt;
    ScriptStep step = script_.front();
    script_.pop_front();
    idleWaits_ = 0;
    // A lock change sets the flags but yields no key.
    if (step.kind == ScriptStep::Kind::Locks) {
        locks_ = step.locks;
        return std::nullopt;
    }
    return step.key;
}

void VirtualConsole::waitForInput(int) {
    // A wait with nothing left to come would last for ever.
    if (script_.empty() && ++idleWaits_ > 2) throw ScriptExhausted();
}

} // namespace tagwell
