/*
 * Builds the supplier's order from DM->AUXPEDFF, working out each line's discount and value from
 * its prices instead of reading them from fields. The lambdas set in the constructor share qtde_
 * and valor_: aoComecar clears them, antesDoItem adds the current item and the summary shows the
 * sums.
 */
#include "core/relatorios/tfrmrpedff.h"
#include "core/sistema/tdm.h"
#include "platform/db/dataset.h"

namespace nvx::core {

double TFrmRPedFF::Desconto(double prLista, double prUnit)
{
    // A list price of 80 and a net price of 60 give (1 - 0.75) x 100 = 25; a net price above the
    // list price gives a negative discount.
    return prLista > 0 ? (1 - prUnit / prLista) * 100 : 0;
}

TFrmRPedFF::TFrmRPedFF(QWidget* parent)
    : TFrmRelPedido(DM->AUXPEDFF, QStringLiteral("Pedido ao Fornecedor"), false, Bloco::Parte, 154, parent)
{
    setObjectName(QStringLiteral("FrmRPedFF"));
    const auto num = [this](const char* c) { return itens_[QString::fromLatin1(c)].asFloat(); };
    aoComecar = [this] { qtde_ = valor_ = 0; };
    antesDoItem = [this, num] {
        qtde_ += num("QTDE");
        // The same product as in the "Valor" column, so a change to one formula must be made in
        // the other or the total stops matching the lines.
        valor_ += num("PRUNIT") * num("QTDE");
    };
    colunas({{"#Livro", 50, campo("NBOOK")},
             {"ISBN", 95, campo("ISBN")},
             {"Editora", 55, campo("SHORTN")},
             {"Descrição", 235, campo("TITULO")},
             {"Qtde", 45, campo("QTDE", "##,##0"), true},
             {"Pr Unit", 65, campo("PRLISTA", "###,##0.00"), true},
             {"Desc%", 45, [num] { return QVariant(mascara("##0.0", Desconto(num("PRLISTA"), num("PRUNIT")))); }, true},
             {"Valor", 80, [num] { return QVariant(mascara("###,##0.00", num("PRUNIT") * num("QTDE"))); }, true}});
    resumoPedido(true, QStringLiteral("Qtde:"), 230, QStringLiteral("Total Prod :"), 598,
                 [this] { return QVariant(mascara("##,##0", qtde_)); },
                 [this] { return QVariant(mascara("###,##0.00", valor_)); });
    notas(true, QString::fromUtf8("ATENÇÃO: Enviar sempre a última edição do livro pedido."));
}

} // namespace nvx::core
