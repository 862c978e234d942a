// The "Filename: " dialogue of a save.
#pragma once

#include "label/label_design.h"
#include "label/save_label.h"

#include <string>
#include <string_view>

namespace tagwell {

class FieldEditor;

// What the message line says when the dialogue is left without saving.
inline constexpr std::string_view kNotSavedMessage =
    "Label not saved; printing goes on without it.";

// "Filename: " at row 21, column 30; asks again until a save succeeds, or
// until Esc after a failed save goes on without saving. Returns the name
// saved ("NAME.LBL"), or "" when the label was not saved.
std::string saveLabelDialog(FieldEditor& editor, const LabelDesign& design,
                            SaveFileOps& ops = realSaveFileOps());

} // namespace tagwell
