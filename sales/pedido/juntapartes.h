#pragma once
#include <QString>
#include <initializer_list>

namespace nvx::sales {

// The pieces of an address or contact line that are not blank, trimmed, with
// `separador` between them.
QString JuntaPartes(std::initializer_list<QString> partes, const QString& separador);

} // namespace nvx::sales
