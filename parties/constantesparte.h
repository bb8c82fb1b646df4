#pragma once
// The texts the registry screens and routines share.
#include <QString>

namespace nvx::parties {

// The state code of an address abroad.
inline const QString kEX = QStringLiteral("EX");
// The captions of the registries' messages.
inline const QString kAtencao = QStringLiteral("Atenção!");
inline const QString kAtencao2 = QStringLiteral("Atenção:");

} // namespace nvx::parties
