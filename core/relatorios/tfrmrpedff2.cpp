/*
 * Builds a supplier's order without prices from DM->AUXPEDFF, with a publisher text looked up per
 * product. aoComecar loads the lookup table and clears the quantity; antesDoItem then sets
 * editora_ and adds to qtde_, which the column and summary lambdas read.
 */
#include "core/relatorios/tfrmrpedff2.h"
#include "core/sistema/tdm.h"
#include "platform/db/dataset.h"

namespace nvx::core {

TFrmRPedFF2::TFrmRPedFF2(QWidget* parent)
    : TFrmRelPedido(DM->AUXPEDFF, QStringLiteral("Pedido ao Fornecedor"), false, Bloco::Parte, 154, parent)
{
    setObjectName(QStringLiteral("FrmRPedFF2"));
    aoComecar = [this] {
        produtos_ = Bib::ProdutosDosItens(itens_);
        qtde_ = 0;
    };
    antesDoItem = [this] {
        // value() answers a default ProdutoItem for an unknown product, so the previous item's
        // publisher is not carried over.
        editora_ = produtos_.value(itens_[QStringLiteral("NBOOK")].asString()).editora;
        qtde_ += itens_[QStringLiteral("QTDE")].asFloat();
    };
    colunas({{"#Livro", 50, campo("NBOOK")},
             {"ISBN", 95, campo("ISBN")},
             {"Editora", 150, [this] { return QVariant(editora_); }},
             {"Descrição", 345, campo("TITULO")},
             {"Qtde", 50, campo("QTDE", "##,##0"), true}});
    resumo(1, 460, 150, QStringLiteral("Qtde de Produtos:"));
    resumo(1, 598, 110, [this] { return QVariant(mascara("##,##0", qtde_)); }, true);
    notas(false);
}

} // namespace nvx::core
