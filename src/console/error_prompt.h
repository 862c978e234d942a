// A message with a choice to retry, on the bottom rows, restored afterwards.
#pragma once

#include <string>

namespace tagwell {

class FieldEditor;

// Shows the message and asks to retry (true) or to give up (false).
bool askRetry(FieldEditor& editor, const std::string& message, const std::string& giveUpText);

} // namespace tagwell
