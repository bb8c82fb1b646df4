/*
 * Builds and fills the labels that show an incoming XML line; Cria must run before Preenche,
 * because the label pointers are null until then. Each filling replaces the whole text, caption
 * included.
 */
#include "invoicing/xml_import/rotuloslinhaxml.h"
#include "core/forms/componentes.h"
#include "platform/base/formats.h"

#include <QLabel>

namespace nvx::invoicing {

void RotulosLinhaXML::Cria(QWidget* pai)
{
    DescricaoXML = core::CriaRotulo(pai, "DescricaoXML", "Descrição:");
    CodXML = core::CriaRotulo(pai, "CodXML", "Cod Produto Fornecedor:");
    QtdeXML = core::CriaRotulo(pai, "QtdeXML", "Quantidade:");
    PrecoXML = core::CriaRotulo(pai, "PrecoXML", "Preço:");
}

void RotulosLinhaXML::Preenche(const QString& descricao, const QString& codigo, int quantidade, double preco)
{
    DescricaoXML->setText(QStringLiteral("Descrição: ") + descricao);
    CodXML->setText(QStringLiteral("Cod Produto Fornecedor: ") + codigo);
    QtdeXML->setText(QStringLiteral("Quantidade: ") + QString::number(quantidade));
    // With grouping and two decimals, 1234.5 reads "Preço: 1.234,50".
    PrecoXML->setText(QStringLiteral("Preço: ") + formatMoney(preco, 2));
}

} // namespace nvx::invoicing
