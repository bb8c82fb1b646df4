#pragma once
#include <QStringList>
#include <QVariant>

class QComboBox;

namespace nvx::db {
class DataSet;
}

// The state and city fields of the party registries.
namespace nvx::parties {

// The states a party can be in: none, then the 27 and "EX" for abroad in
// alphabetical order.
QStringList EstadosParte();

// On leaving a state field: a state other than none and "EX" must be in TABICMS;
// otherwise "Estado não cadastrado" is shown and the field takes the focus back.
bool EstadoCadastrado(QComboBox* estado);

// The city list of a record page from the data module's Municipios (the cities of
// the state last looked up), their names trimmed, items carrying their CODMUN;
// `codmun` chosen, or no item when it is not among them.
void PreencheCidades(QComboBox* cidades, const QVariant& codmun);

// The city of an opened supplier or branch: for a Brazilian state its cities listed
// in `cidades` with the row's city chosen. A city without its code yet (CODMUN empty
// or 0) is looked up among the state's cities beginning with CIDADE: found, the row
// in edit takes the first one's name and code; not found, "<CIDADE> não foi
// encontrada na tabela de cidades. Selecione o registro correspondente" is shown and
// the list takes the focus. Abroad ("EX") or without state the list is empty.
void MostraCidadeParte(db::DataSet& parte, QComboBox* cidades);

// The checks of a party's address and documents at saving, in their order: a state
// (`semEstado` otherwise), a city chosen for a Brazilian state, the CPF/CNPJ and state
// registration for the person type `fj`. When they pass, CIDADE takes the name of the
// city chosen in `cidades` and CGC its digits; on refusal the message was shown (with
// caption "Atenção!" and the warning icon for the state and the city) and the row is
// left as typed.
bool ChecaEnderecoDocumentos(db::DataSet& parte, const QString& fj, const QString& semEstado, QComboBox* cidades);

} // namespace nvx::parties
