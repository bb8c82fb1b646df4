#pragma once

class QComboBox;
class QString;

namespace nvx::cash {

// The branches (CLIFORN of kind "X") as "code - name" with their code as data, after
// an empty first entry for "no branch".
void PreencheFiliais(QComboBox* combo);
// Chooses the branch of the code (the empty entry for an empty code); false, and
// the choice as it was, when no branch has that code.
bool EscolheFilial(QComboBox* combo, const QString& codigo);

} // namespace nvx::cash
