#pragma once

class QComboBox;

namespace nvx::catalog {

// Fills the list of specialities of the search criteria: an empty first item (every
// speciality), then "code - name" of each row of the data module's ESPEC, the code
// as the item's data; the empty item chosen.
void PreencheEspecialidades(QComboBox* lista);

} // namespace nvx::catalog
