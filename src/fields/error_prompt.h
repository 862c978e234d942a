// A message with a choice to retry, on the bottom rows, restored afterwards.
#pragma once

#include <string>

namespace tagwell {

class FieldEditor;

// Shows the message on row 23, broken at blanks into rows of 79 columns
// that begin higher (six rows at most, the end kept), and asks on row 24
// "<1> Retry  <2> giveUpText ?  " until 1 or 2 is answered; then the rows
// it covered, the cursor, the colours and the editor's last result are put
// back as they were. True to retry, false to give up.
bool askRetry(FieldEditor& editor, const std::string& message, const std::string& giveUpText);

} // namespace tagwell
