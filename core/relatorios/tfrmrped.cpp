/*
 * Builds a printed order from the rows of DM->AuxPed in one of two column layouts chosen by a
 * constructor flag. Its whole behaviour is set up in the constructor as lambdas: aoComecar clears
 * the totals and picks the source of the second column, antesDoItem loads that column's text and
 * adds to the totals, and the column and summary lambdas read these members when called. A run
 * therefore needs aoComecar first, then antesDoItem ahead of each item's cells.
 */
#include "core/relatorios/tfrmrped.h"
#include "core/bib/bib_dadositens.h"
#include "core/sistema/tdm.h"
#include "platform/db/dataset.h"

namespace nvx::core {

TFrmRPed::TFrmRPed(QWidget* parent) : TFrmRPed(false, parent) {}

TFrmRPed::TFrmRPed(bool precoLiquido, QWidget* parent)
    : TFrmRelPedido(DM->AuxPed, QStringLiteral("Pedido"), false, Bloco::ParteEntrega, 177, parent)
{
    setObjectName(precoLiquido ? QStringLiteral("FrmRPed2") : QStringLiteral("FrmRPed"));
    aoComecar = [this] {
        // The order of the tests matters: the flag is read only from an open Base that has a row,
        // otherwise the publisher is shown.
        localizador_ = DM->Base.active() && !DM->Base.isEmpty() &&
                       DM->Base[QStringLiteral("IMP_LOCALIZADOR")].asBoolean();
        locais_ = localizador_ ? Bib::LocaisDosItens(itens_) : QHash<QString, QString>();
        qtde_ = valor_ = 0;
    };
    antesDoItem = [this] {
        // A product without an entry in locais_ gives an empty text.
        segunda_ = localizador_ ? locais_.value(itens_[QStringLiteral("NBOOK")].asString())
                                : itens_[QStringLiteral("SHORTN")].asString();
        qtde_ += itens_[QStringLiteral("QTDE")].asFloat();
        valor_ += itens_[QStringLiteral("VALOR")].asFloat();
    };
    const auto segunda = [this] { return QVariant(segunda_); };
    // The heading is a function because localizador_ is settled in aoComecar, after the columns
    // are declared.
    const auto cabecalho = [this] { return QVariant(localizador_ ? QStringLiteral("Localiz") : QStringLiteral("Editora")); };
    // Both layouts add up to 655: the 45 of "Desc%" is taken from "Descrição", 345 against 300.
    if (precoLiquido)
        colunas({{"#Livro", 50, campo("NBOOK")},
                 {nullptr, 60, segunda, false, cabecalho},
                 {"Descrição", 345, campo("TITULO")},
                 {"Qtde", 50, campo("QTDE", "##,##0"), true},
                 {"Pr Unit", 70, campo("PRUNIT", "###,##0.00"), true},
                 {"Valor", 80, campo("VALOR", "###,##0.00"), true}});
    else
        colunas({{"#Livro", 50, campo("NBOOK")},
                 {nullptr, 60, segunda, false, cabecalho},
                 {"Descrição", 300, campo("TITULO")},
                 {"Qtde", 50, campo("QTDE", "##,##0"), true},
                 {"Pr Unit", 70, campo("PRLISTA", "###,##0.00"), true},
                 {"Desc%", 45, campo("DESCONTO", "##0.0"), true},
                 {"Valor", 80, campo("VALOR", "###,##0.00"), true}});

    resumoPedido(!precoLiquido, precoLiquido ? QString::fromUtf8("Qtde ítens:") : QStringLiteral("Qtde:"), 230,
                 QStringLiteral("Total Produtos :"), 598, [this] { return QVariant(mascara("##,##0", qtde_)); },
                 [this] { return QVariant(mascara("###,##0.00", valor_)); });
    notas(true);
}

} // namespace nvx::core
