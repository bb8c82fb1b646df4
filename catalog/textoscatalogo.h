#pragma once
// The texts the catalog's screens share.
#include <QString>

namespace nvx::catalog {

// The caption of the product screens' messages.
inline constexpr const char* Atencao = "Atenção:";
// The first entries of the publisher and specialty filters, which select every one.
inline const QString kTodasEditoras = QStringLiteral("Todas as editoras");
inline const QString kTodasEspec = QStringLiteral("Todas as especialidades");

} // namespace nvx::catalog
