// A message with a choice to retry, on the bottom rows, restored afterwards.
#pragma once

#include <string>

namespace tagwell {

class FieldEditor;

// Shows the message (cut to 79 columns) on row 23 and asks on row 24
// "<1> Retry  <2> giveUpText ?  " until 1 or 2 is answered; then rows 23 to
// 25, the cursor, the colours and the editor's last result are put back as
// they were. True to retry, false to give up.
bool askRetry(FieldEditor& editor, const std::string& message, const std::string& giveUpText);

} // namespace tagwell
