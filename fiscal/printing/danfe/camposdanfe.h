#pragma once
#include "platform/db/fieldtype.h"

#include <span>

// The fields of the DANFE datasets in the order the definitions see them:
// name, type and, for texts, the width a longer value is cut to.
namespace nvx::danfe {

struct CampoDanfe {
    const char* nome;
    db::FieldType tipo;
    int tamanho = 0;
};

// The fields of table `tabela` (an index of TNvNFeFRClass::TTabela); none for
// Eventos and Inutilizacao, which get theirs when they are filled.
std::span<const CampoDanfe> CamposDanfe(int tabela);
// The fields of Eventos, defined each time it is filled.
std::span<const CampoDanfe> CamposEventos();

} // namespace nvx::danfe
