#pragma once
#include <QStringList>
#include <QVariant>

class QComboBox;

// The state and city fields of the party registries.
namespace nvx::parties {

// The states a party can be in: none, the 27 and "EX" for abroad.
QStringList EstadosParte();

// The city list of a record page from the data module's Municipios (the cities of
// the state last looked up), items carrying their CODMUN; `codmun` chosen, or no
// item when it is not among them.
void PreencheCidades(QComboBox* cidades, const QVariant& codmun);

} // namespace nvx::parties
